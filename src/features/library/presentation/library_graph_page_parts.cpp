/*
 * Builds the static pieces placed around a design graph that has no interactive view, and the
 * guide card of a graph kind. Each piece looks up its icon, accent and tint through the same small
 * helpers, which accept a null descriptor, so a kind outside the catalogue still gets a complete
 * look. Colours come from the current card theme: the frames read them at paint time, while
 * palettes and icons are fixed when a widget is built. Commands leave through the callbacks handed
 * in, and nothing here touches the graph's data.
 */
#include "features/library/presentation/library_graph_page_parts.h"

#include "features/story/domain/story_design_graph_catalog.h"
#include "features/story/domain/story_design_graph_guide_strings.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/content_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::library {

namespace {

constexpr int kCornerRadius = 28;
constexpr double kTintOpacity = 0.12;

const appearance::AppColorScheme& scheme() { return cards::cardTheme().scheme(); }

// A null descriptor, or an icon value outside the three cases, ends at the hub icon, so callers
// need no check of their own.
appearance::AppIconRole iconRole(const story::StoryDesignGraphDescriptor* descriptor) {
    if (descriptor == nullptr) return appearance::AppIconRole::hub;
    switch (descriptor->icon) {
        case story::StoryDesignGraphIcon::timelineRounded:
            return appearance::AppIconRole::timeline;
        case story::StoryDesignGraphIcon::publicRounded:
            return appearance::AppIconRole::globe;
        case story::StoryDesignGraphIcon::hubRounded:
            return appearance::AppIconRole::hub;
    }
    return appearance::AppIconRole::hub;
}

// fromRgba keeps the alpha byte, so the catalogue colour is read as 0xAARRGGBB; a value whose top
// byte is zero would paint nothing.
QColor accent(const story::StoryDesignGraphDescriptor* descriptor) {
    return descriptor != nullptr ? QColor::fromRgba(descriptor->color) : scheme().primary;
}

// The accent's own alpha is replaced, not multiplied: an opaque and a half-transparent accent both
// come out at 0.12.
QColor tint(const story::StoryDesignGraphDescriptor* descriptor) {
    QColor colour = accent(descriptor);
    colour.setAlphaF(kTintOpacity);
    return colour;
}

void paintFrame(QWidget& widget, const QRect& box) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme().outlineVariant, 1));
    painter.setBrush(scheme().surface);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // box: at a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

// Returned without a parent; the layout it is added to adopts it. Ink and background are chosen
// here once, so a changed theme needs a new chip. An empty onTap leaves a visible chip that does
// nothing.
QToolButton* toolbarChip(const QString& objectName, appearance::AppIconRole icon, const QString& label,
                         bool highlighted, std::function<void()> onTap) {
    auto* chip = new QToolButton;
    chip->setObjectName(objectName);
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setText(label);
    chip->setIconSize(QSize(18, 18));
    chip->setMinimumHeight(36);
    QColor background = highlighted ? scheme().primaryContainer : scheme().surfaceContainerHighest;
    if (!highlighted) background.setAlphaF(0.6);
    const QColor ink = highlighted ? scheme().onPrimaryContainer : scheme().onSurface;
    chip->setIcon(appearance::AppIcon::icon(icon, ink, 18));
    QPalette palette = chip->palette();
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::ButtonText, ink);
    chip->setPalette(palette);
    // A tool button's background role is Button, so filling it automatically paints the palette
    // colour set above, behind whatever the style draws.
    chip->setAutoFillBackground(true);
    QObject::connect(chip, &QToolButton::clicked, chip, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return chip;
}

}  // namespace

QWidget* createGraphGuideCard(const QString& kind, const QString& graphTitle, std::function<void()> onDismiss) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const bool chinese = l10n::AppLanguage::isChinese();
    const story::StoryDesignGraphDescriptor* descriptor = story::findStoryDesignGraphDescriptor(kind);
    QString title;
    QString subtitle;
    // Tested before the catalogue, so this wording wins even when the catalogue knows the kind;
    // icon, accent and tint still come from the descriptor.
    if (kind == QStringLiteral("bond")) {
        title = chinese ? QStringLiteral("人物关系") : QStringLiteral("Relationships");
        subtitle = chinese ? QStringLiteral("梳理角色关系、关键事件与关系演化，作为人物关系视图。")
                           : QStringLiteral("Map character relationships, key events, and how they evolve over time.");
    } else if (descriptor != nullptr) {
        title = story::localizedTitle(*descriptor, texts);
        subtitle = story::localizedSubtitle(*descriptor, texts);
    } else {
        // A kind outside the catalogue has no subtitle, so its card shows the hint alone under the
        // stored title, or under the kind text when that title is empty.
        title = graphTitle.isEmpty() ? kind : graphTitle;
    }
    const QString hint = story::StoryDesignGraphGuideStrings::of().hintForKind(kind);
    cards::OneTimePageNoticeParams params;
    params.icon = appearance::AppIcon::icon(iconRole(descriptor), accent(descriptor), 24);
    params.title = title;
    params.description = subtitle.isEmpty() ? hint : subtitle + QLatin1Char('\n') + hint;
    params.onClose = std::move(onDismiss);
    params.backgroundColor = tint(descriptor);
    QWidget* card = cards::createOneTimePageNoticeCard(params);
    card->setObjectName(QStringLiteral("library-graph-guide"));
    return card;
}

// The layout makes the child this widget's own, so it is deleted along with the shell.
LibraryGraphCanvasShell::LibraryGraphCanvasShell(QWidget* child, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-graph-canvas-shell"));
    auto* layout = new QVBoxLayout(this);
    // Inside the corners, so the child never paints over the rounded border.
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(child);
}

void LibraryGraphCanvasShell::paintEvent(QPaintEvent*) { paintFrame(*this, rect()); }

// The descriptor is read during construction and not kept, so it need not outlive the call. Null
// gives the kind text as title, the hub icon and the theme's primary colour.
LibraryGraphPlaceholder::LibraryGraphPlaceholder(const story::StoryDesignGraphDescriptor* descriptor,
                                                 const QString& kind, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-graph-placeholder"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    title_ = descriptor != nullptr ? story::localizedTitle(*descriptor, texts) : kind;

    panel_ = new QWidget;
    // With margins of 32 on both sides, 360 leaves 296 pixels for the text, and the body label
    // wraps inside that.
    panel_->setFixedWidth(360);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    auto* tile = new QLabel;
    tile->setObjectName(QStringLiteral("library-graph-placeholder-icon"));
    tile->setFixedSize(64, 64);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAutoFillBackground(true);
    QPalette tilePalette = tile->palette();
    tilePalette.setColor(QPalette::Window, tint(descriptor));
    tile->setPalette(tilePalette);
    tile->setPixmap(appearance::AppIcon::pixmap(iconRole(descriptor), 32, accent(descriptor), devicePixelRatioF()));
    // A pixmap does not tell which icon it shows, so the role is also kept as a property that can
    // be read from the tile.
    tile->setProperty("iconRole", static_cast<int>(iconRole(descriptor)));
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto* title = new QLabel(title_);
    title->setObjectName(QStringLiteral("library-graph-placeholder-title"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    auto* body = new QLabel(texts.designGraphPlaceholderBody());
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);

    auto* layout = new QVBoxLayout(this);
    // Equal stretches above and below share the spare height, which keeps the panel vertically
    // centred at its own height.
    layout->addStretch(1);
    layout->addWidget(panel_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// The frame is painted by the parent, beneath the panel. The panel is a direct child, so its
// geometry is already in this widget's coordinates and the frame follows it when a resize moves
// it.
void LibraryGraphPlaceholder::paintEvent(QPaintEvent*) { paintFrame(*this, panel_->geometry()); }

QWidget* createGraphBottomToolbar(std::function<void()> onAdd, std::function<void()> onEdit) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("library-graph-bottom-toolbar"));
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* border = new QWidget;
    border->setFixedHeight(1);
    border->setAutoFillBackground(true);
    QPalette borderPalette = border->palette();
    borderPalette.setColor(QPalette::Window, scheme().outlineVariant);
    border->setPalette(borderPalette);
    layout->addWidget(border);

    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    row->addWidget(toolbarChip(QStringLiteral("library-graph-toolbar-add"), appearance::AppIconRole::add,
                               texts.designGraphAddNode(), true, std::move(onAdd)));
    row->addWidget(toolbarChip(QStringLiteral("library-graph-toolbar-edit"), appearance::AppIconRole::pencil,
                               texts.designGraphActionEditNode(), false, std::move(onEdit)));
    // The stretch takes the spare width, so the chips keep their size at the left; in a narrow
    // window the scroll area lets them scroll sideways instead.
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setWidget(chips);
    // Measured after both chips are in the row, since the size hint depends on them: at least 36
    // for a chip plus 8 above and 8 below, so 52 or more.
    scroll->setFixedHeight(chips->sizeHint().height());
    layout->addWidget(scroll);
    return bar;
}

}  // namespace quillory::library

#include "moc_library_graph_page_parts.cpp"
