/*
 * Builds a widget of theme cards, background cards and an opacity slider from the catalogue
 * entries of one scene, and draws it in the colours of the selected theme. Its state is three
 * values: theme id, background path and opacity. A choice on a card changes one of them, runs
 * refresh() so that marks, colours and slider follow, and then tells the host; a slider move takes
 * a shorter way and updates only the percentage. New options from the host replace the whole
 * widget tree, while the three values stay in the sheet.
 */
#include "shared/appearance/sheet/shared_appearance_sheet.h"

#include "shared/appearance/style_sheet_color.h"

#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_presets.h"
#include "shared/appearance/sheet/shared_appearance_card.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::appearance {

namespace {

// The slider counts steps of the scene's range, not percent: with a maximum of 1.0 a step is 0.05,
// with 0.6 it is 0.03. refresh() and moveOpacity() convert in opposite directions and must use the
// same count.
constexpr int kOpacitySteps = 20;
constexpr int kSectionGap = 14;
constexpr int kCardGap = 10;


// Alpha is written as a fraction with three decimals, so black at half opacity becomes rgba(0, 0,
// 0, 0.500).
QString cssRgba(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// The theme the sheet previews when the selection names no fixed palette.
const AppTheme& previewedTheme() {
    if (const AppTheme* theme = AppTheme::current()) {
        return *theme;
    }
    // With no current theme there is nothing to refer to, so a fallback is built on first need. It
    // is static because the function returns a reference, which would dangle with a local.
    static const AppTheme fallback =
        AppTheme::fromAppearance(AppAppearanceState{QStringLiteral("warm_paper")});
    return fallback;
}

// An absent path and one of blanks both come out as an empty string, so callers test isEmpty()
// alone to learn that no background is chosen.
QString trimmedPath(const std::optional<QString>& path) { return path ? path->trimmed() : QString(); }

// Returns the frame and hands its layout back through body, where the caller adds content below
// the heading. The object names are also the selectors of the style sheet in refresh(), including
// the heading's, made by adding "Title"; a name changed on one side only loses its styling.
QFrame* sectionCard(const QString& objectName, const QString& title, QWidget* parent, QVBoxLayout*& body) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    body = new QVBoxLayout(card);
    body->setContentsMargins(16, 14, 16, 14);
    body->setSpacing(10);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    body->addWidget(heading);
    return card;
}

// Returns the scroll area and hands back the still empty row for the caller to fill. The strip
// must be resized once the cards are in, as build() does with adjustSize().
controls::SharedHorizontalScroll* cardRow(QWidget* parent, QHBoxLayout*& row) {
    auto* scroll = new controls::SharedHorizontalScroll(parent);
    auto* strip = new QWidget(scroll);
    strip->setAttribute(Qt::WA_TranslucentBackground);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCardGap);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll bar's height is added to the card's, so the bar gets room of its own and does not
    // cut off the lower edge of the cards.
    scroll->setFixedHeight(SharedAppearanceCard::kHeight +
                           scroll->horizontalScrollBar()->sizeHint().height());
    return scroll;
}

// The theme cards wrap in rows of this many, so every card and its check mark
// stay in view whatever the sheet's width.
constexpr int kThemeColumns = 4;

QWidget* cardGrid(QWidget* parent, QGridLayout*& grid) {
    auto* strip = new QWidget(parent);
    strip->setAttribute(Qt::WA_TranslucentBackground);
    grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kCardGap);
    grid->setVerticalSpacing(kCardGap);
    // Keeps the cards packed in the top left corner; without it the grid would spread its columns
    // over the whole width of the section.
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return strip;
}

}  // namespace

SharedAppearanceSheet::SharedAppearanceSheet(AppBackgroundImages& images,
                                             SharedAppearanceSheetOptions options, QWidget* parent)
    : QWidget(parent), images_(images), options_(std::move(options)) {
    setObjectName(QStringLiteral("sharedAppearanceSheet"));
    setMaximumWidth(860);
    setMaximumHeight(760);
    selectedThemeId_ = options_.initialThemeId;
    selectedBackgroundPath_ = options_.initialBackgroundPath;
    // The initial value comes from the host and may lie outside the scene's range, so it is
    // clamped before anything shows it.
    backgroundOpacity_ = normalizeOpacity(options_.initialOpacity, options_.scene);
    // This layout is made once and outlives each rebuild. It must exist before build(), which adds
    // the scroll area through layout().
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    build();
}

SharedAppearanceSheet::~SharedAppearanceSheet() = default;

double SharedAppearanceSheet::normalizeOpacity(double opacity, SharedAppearanceScene scene) {
    const double highest = SharedAppearanceCatalog::configForScene(scene).maxOpacity;
    // std::clamp would let NaN through, as NaN compares false with both bounds. Infinity also
    // gives 0 here, not the maximum. A finite value is clamped: with a maximum of 0.6, 0.9 becomes
    // 0.6 and -1 becomes 0.
    if (!std::isfinite(opacity)) {
        return 0;
    }
    return std::clamp(opacity, 0.0, highest);
}

void SharedAppearanceSheet::setOptions(SharedAppearanceSheetOptions options) {
    // The new initial value is compared with the previous initial value, not with the selection.
    // If the sheet opened with theme A and the user chose B, options that still say A leave B
    // marked, while options that say C select C. The comparisons need the old options_, so they
    // come before the move below.
    if (options.initialThemeId != options_.initialThemeId) {
        selectedThemeId_ = options.initialThemeId;
    }
    if (options.initialBackgroundPath != options_.initialBackgroundPath) {
        selectedBackgroundPath_ = options.initialBackgroundPath;
    }
    // A new scene can bring another maximum, so it also resets the opacity to the host's initial
    // value, even if that value is the same as before.
    if (options.initialOpacity != options_.initialOpacity || options.scene != options_.scene) {
        backgroundOpacity_ = normalizeOpacity(options.initialOpacity, options.scene);
    }
    // The host may call this from one of the callbacks, while a card of the
    // old layout is still delivering its click.
    for (QWidget* old : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Detaching takes the old scroll area out of the outer layout and out of this widget's
        // children at once, so build() starts empty. deleteLater() leaves the actual deletion to
        // the event loop, and the header widgets of the earlier options go with it, since they
        // were moved into the old body.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Both lists point at cards that are about to be deleted, and the refresh() that ends build()
    // walks them. themeCards_ must also be empty because its size sets the grid place of the next
    // card.
    themeCards_.clear();
    backgroundCards_.clear();
    options_ = std::move(options);
    build();
}

// Creates every widget below the outer layout from options_ and ends with refresh(), which fills
// in colours, marks and slider. It removes nothing itself, so a second call needs the clearing
// done in setOptions().
void SharedAppearanceSheet::build() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appearanceSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 18, 20, 20);
    // The column adds no spacing of its own; the gaps between sections are the explicit
    // addSpacing() calls.
    column->setSpacing(0);
    scroll->setWidget(body);
    layout()->addWidget(scroll);

    if (options_.showTitle) {
        auto* title = new QLabel(options_.title, body);
        title->setObjectName(QStringLiteral("appearanceSheetTitle"));
        title->setProperty("appText", QStringLiteral("titleLarge"));
        column->addWidget(title);
        column->addSpacing(18);
    }
    // Entries must not be null. Moving them under body puts them inside the scrolled area and ties
    // their lifetime to this layout.
    for (QWidget* child : std::as_const(options_.headerChildren)) {
        child->setParent(body);
        column->addWidget(child);
    }
    // The sheet owns them now; a later setOptions brings its own.
    options_.headerChildren.clear();
    // The title accounts for two items, its label and the spacing under it. A higher count means
    // header widgets were added, and only then is a gap needed before the theme section.
    if (column->count() > (options_.showTitle ? 2 : 0)) {
        column->addSpacing(kSectionGap);
    }

    QVBoxLayout* themeBody = nullptr;
    themeSection_ =
        sectionCard(QStringLiteral("appearanceThemeSection"), options_.themeSectionTitle, body, themeBody);
    QGridLayout* themeGrid = nullptr;
    themeBody->addWidget(cardGrid(themeSection_, themeGrid));
    for (const SharedAppearanceThemeOption& option :
         SharedAppearanceCatalog::themesForScene(options_.scene)) {
        const SharedAppearancePreviewPalette& preview = option.preview;
        const bool followApp = option.kind == SharedAppearanceThemeKind::followApp;
        // The painting function captures preview by value, which copies the palette behind the
        // reference. That matters because the option list is a temporary that ends with the loop,
        // while the card paints long after.
        auto* card = new SharedAppearanceCard(
            {preview.surface, preview.text, preview.outline},
            [preview, followApp](QPainter& painter, const QRectF& area) {
                if (followApp) {
                    SharedAppearanceIcons::paint(painter, area, AppIconRole::formatPaint, preview.mutedText);
                    return;
                }
                // A miniature page, inset by 12 on each side, with one strong bar as a heading and
                // two faint ones as text. In an area 100 wide the page is 76 wide and the middle
                // bar 60.
                const QRectF page = area.adjusted(12, 12, -12, -12);
                painter.setPen(Qt::NoPen);
                painter.setBrush(preview.background);
                painter.drawRoundedRect(page, 8, 8);
                const auto bar = [&](qreal y, qreal width, qreal height, double alpha) {
                    painter.setBrush(withAlpha(preview.text, alpha));
                    painter.drawRoundedRect(QRectF(page.left() + 8, page.top() + y, width, height), 2, 2);
                };
                bar(9, 38, 6, 0.78);
                bar(21, page.width() - 16, 4, 0.16);
                bar(30, 52, 4, 0.12);
            },
            themeSection_);
        card->setObjectName(QStringLiteral("appearanceTheme-") + option.id);
        if (options_.themeLabelFor) {
            card->setToolTip(options_.themeLabelFor(option));
        }
        const QString id = option.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { chooseTheme(id); });
        // The index is read before the card is appended, so it is the card's own position: with
        // four columns, index 5 goes to row 1, column 1.
        const int index = int(themeCards_.size());
        themeGrid->addWidget(card, index / kThemeColumns, index % kThemeColumns);
        themeCards_.append({option.id, card});
    }
    column->addWidget(themeSection_);
    column->addSpacing(kSectionGap);

    QVBoxLayout* backgroundBody = nullptr;
    backgroundSection_ = sectionCard(QStringLiteral("appearanceBackgroundSection"),
                                     options_.backgroundSectionTitle, body, backgroundBody);
    QHBoxLayout* backgroundRow = nullptr;
    backgroundBody->addWidget(cardRow(backgroundSection_, backgroundRow));
    const controls::SharedPanelColors& panel = options_.panelColors;
    for (const SharedAppearanceBackgroundOption& option :
         SharedAppearanceCatalog::backgroundsForScene(options_.scene)) {
        auto* card = new SharedAppearanceCard(
            {panel.surface, panel.text, panel.outline},
            [this, option](QPainter& painter, const QRectF& area) {
                paintBackgroundCard(painter, area, option);
            },
            backgroundSection_);
        card->setObjectName(QStringLiteral("appearanceBackground-") + option.id);
        if (options_.backgroundLabelFor) {
            card->setToolTip(options_.backgroundLabelFor(option));
        }
        // The custom card has no path of its own to select; its click has to ask the host for one
        // first. Each other card carries a copy of its option in the click handler.
        if (option.isCustom) {
            connect(card, &QAbstractButton::clicked, this, [this] { chooseCustomBackground(); });
        } else {
            connect(card, &QAbstractButton::clicked, this, [this, option] { chooseBackground(option); });
        }
        backgroundRow->addWidget(card);
        backgroundCards_.append({option, card});
    }
    // The strip was given to the scroll area while still empty, so it has to take its size from
    // the cards now.
    backgroundRow->parentWidget()->adjustSize();
    // The layout already puts its own 10 between neighbours, so a spacer of 4 brings the distance
    // to the opacity card up to 14.
    backgroundBody->addSpacing(kSectionGap - backgroundBody->spacing());

    auto* opacityCard = new QFrame(backgroundSection_);
    opacityCard->setObjectName(QStringLiteral("appearanceOpacityCard"));
    auto* opacityLayout = new QVBoxLayout(opacityCard);
    opacityLayout->setContentsMargins(14, 10, 14, 10);
    auto* opacityHeading = new QHBoxLayout;
    auto* opacityLabel = new QLabel(options_.opacityLabel, opacityCard);
    opacityLabel->setObjectName(QStringLiteral("appearanceOpacityLabel"));
    opacityValue_ = new QLabel(opacityCard);
    opacityValue_->setObjectName(QStringLiteral("appearanceOpacityValue"));
    opacityHeading->addWidget(opacityLabel);
    opacityHeading->addStretch();
    opacityHeading->addWidget(opacityValue_);
    opacityLayout->addLayout(opacityHeading);
    opacitySlider_ = new QSlider(Qt::Horizontal, opacityCard);
    opacitySlider_->setObjectName(QStringLiteral("appearanceOpacitySlider"));
    opacitySlider_->setRange(0, kOpacitySteps);
    opacitySlider_->setPageStep(1);
    connect(opacitySlider_, &QSlider::valueChanged, this, &SharedAppearanceSheet::moveOpacity);
    opacityLayout->addWidget(opacitySlider_);
    backgroundBody->addWidget(opacityCard);
    column->addWidget(backgroundSection_);

    // Cleared first because the button is created only when the host handles a restore; otherwise
    // the pointer would still name the button of the previous layout.
    restoreButton_ = nullptr;
    if (options_.onRestoreDefaults) {
        column->addSpacing(kSectionGap);
        auto* row = new QHBoxLayout;
        row->addStretch();
        restoreButton_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                                         options_.restoreLabel.value_or(options_.title), body);
        restoreButton_->setObjectName(QStringLiteral("appearanceRestore"));
        connect(restoreButton_, &QPushButton::clicked, this, &SharedAppearanceSheet::restoreDefaults);
        row->addWidget(restoreButton_);
        column->addLayout(row);
    }
    column->addStretch();
    refresh();
}

// An unknown theme id is treated like the follow-app theme: both take their colours from the
// application's theme rather than from a catalogue entry.
SharedAppearancePreviewPalette SharedAppearanceSheet::previewPalette() const {
    const SharedAppearanceThemeOption* option = SharedAppearanceCatalog::byId(selectedThemeId_);
    if (option && option->kind != SharedAppearanceThemeKind::followApp) {
        return option->preview;
    }
    const AppTheme& theme = previewedTheme();
    const AppColorScheme& scheme = theme.scheme();
    // The values are matched by position to background, surface, text, mutedText, accent and
    // outline, so their order must stay that of the struct.
    return {theme.tokens().canvas,   scheme.surface, scheme.onSurface,
            scheme.onSurfaceVariant, scheme.primary, scheme.outlineVariant};
}

// A path counts as a custom picture when it is not blank and no catalogue entry has it as value or
// preview path. The result is trimmed.
std::optional<QString> SharedAppearanceSheet::customPicturePath() const {
    const QString path = trimmedPath(selectedBackgroundPath_);
    if (path.isEmpty() || SharedAppearanceCatalog::backgroundByPath(path) != nullptr) {
        return std::nullopt;
    }
    return path;
}

bool SharedAppearanceSheet::isBackgroundOptionSelected(const SharedAppearanceBackgroundOption& option) const {
    const QString path = trimmedPath(selectedBackgroundPath_);
    if (option.isCustom) {
        return customPicturePath().has_value();
    }
    if (option.isNone()) {
        return path.isEmpty();
    }
    // Either path may mark the card, because chooseBackground() stores the preview path for an
    // option without a value path, and the host may hand in either one.
    return !path.isEmpty() && ((option.valuePath && option.valuePath->trimmed() == path) ||
                               (!option.previewPath.isEmpty() && option.previewPath.trimmed() == path));
}

// Brings all widgets in line with the three selection values without calling the host. Each change
// of a value other than a slider move has to be followed by it.
void SharedAppearanceSheet::refresh() {
    const SharedAppearancePreviewPalette preview = previewPalette();
    // Two sets of colours are in use: the sheet, the theme section and the restore button follow
    // the previewed theme, while the background section and its slider keep the host's panel
    // colours whichever theme is selected.
    const controls::SharedPanelColors& panel = options_.panelColors;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, preview.surface);
    colours.setColor(QPalette::WindowText, preview.text);
    colours.setColor(QPalette::Text, preview.text);
    colours.setColor(QPalette::ButtonText, preview.text);
    colours.setColor(QPalette::Highlight, preview.accent);
    setPalette(colours);
    // The widget's own sheet wins over the application's, so the preview
    // recolours every text of the sheet.
    setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: transparent; }"
            "QLabel#appearanceSheetTitle { font-size: 22px; font-weight: 700; }"
            "QFrame#appearanceThemeSection { background: %2; border: 1px solid %3; border-radius: 16px; }"
            "QFrame#appearanceThemeSection QLabel { color: %1; font-size: 15px; font-weight: 600; }"
            "QFrame#appearanceBackgroundSection { background: %4; border: 1px solid %5; border-radius: 16px; "
            "}"
            "QFrame#appearanceBackgroundSection QLabel { color: %6; }"
            "QLabel#appearanceBackgroundSectionTitle { font-size: 15px; font-weight: 600; }"
            "QFrame#appearanceOpacityCard { background: %7; border: 1px solid %5; border-radius: 12px; }"
            "QLabel#appearanceOpacityValue { color: %8; }"
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
            "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %9; }"
            "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %10; }"
            "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0; border-radius: 8px;"
            " background: %10; }"
            "QSlider::sub-page:horizontal:disabled, QSlider::handle:horizontal:disabled { background: %8; }"
            "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
            "QScrollBar::handle:horizontal { background: %9; border-radius: 3px; min-width: 24px; }"
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"
            "QPushButton#appearanceRestore { color: %1; background: transparent; border: 1px solid %3;"
            " border-radius: 18px; padding: 7px 16px; }")
            .arg(appearance::styleSheetColor(preview.text), appearance::styleSheetColor(preview.surface), appearance::styleSheetColor(preview.outline), appearance::styleSheetColor(panel.surface),
                 appearance::styleSheetColor(panel.outline), appearance::styleSheetColor(panel.text), cssRgba(withAlpha(panel.text, 0.04)),
                 appearance::styleSheetColor(panel.mutedText), appearance::styleSheetColor(withAlpha(panel.outline, 1.0)), appearance::styleSheetColor(panel.accent)));

    for (const auto& [id, card] : std::as_const(themeCards_)) {
        card->setSelected(id == selectedThemeId_);
    }
    for (const auto& [option, card] : std::as_const(backgroundCards_)) {
        card->setSelected(isBackgroundOptionSelected(option));
        // The custom card draws the selected picture, so it must repaint even when its mark does
        // not change, as when one custom picture replaces another.
        card->update();
    }
    const QString path = trimmedPath(selectedBackgroundPath_);
    const double highest = SharedAppearanceCatalog::configForScene(options_.scene).maxOpacity;
    {
        // Without the blocker setValue() would run moveOpacity() and overwrite the stored opacity
        // with a rounded one. With a maximum of 1.0, 0.33 lies at 6.6 steps and the handle goes to
        // 7; the signal would turn 0.33 into 0.35 and report it to the host.
        const QSignalBlocker blocker(opacitySlider_);
        opacitySlider_->setValue(int(std::lround(backgroundOpacity_ / highest * kOpacitySteps)));
    }
    // Opacity can be changed only for a picture chosen here: with no background, or with the
    // application's own, the slider is disabled but still shows the stored value.
    opacitySlider_->setEnabled(!path.isEmpty() && !SharedAppearanceCatalog::isFollowAppBackgroundPath(path));
    opacityValue_->setText(QString::number(std::lround(backgroundOpacity_ * 100)) + QLatin1Char('%'));
    update();
}

void SharedAppearanceSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scroll area and its body are transparent, so this fill is the background seen behind the
    // sections.
    painter.fillRect(rect(), previewPalette().surface);
}

void SharedAppearanceSheet::paintBackgroundCard(QPainter& painter, const QRectF& area,
                                                const SharedAppearanceBackgroundOption& option) {
    const controls::SharedPanelColors& panel = options_.panelColors;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The picture is requested in device pixels to stay sharp on dense screens: an area of 100 by
    // 60 at ratio 2 asks for 200 by 120.
    const QSize pixels = (area.size() * ratio).toSize();
    if (option.isCustom) {
        if (const std::optional<QString> custom = customPicturePath()) {
            const QPixmap picture = images_.coverPixmap(*custom, pixels, ratio);
            if (!picture.isNull()) {
                painter.drawPixmap(area.topLeft(), picture);
                // A black veil of 12 percent, alpha 31 of 255, lies over the user's own picture;
                // the catalogue pictures below are drawn without it.
                painter.fillRect(area, QColor(0, 0, 0, int(std::lround(0.12 * 255))));
                return;
            }
        }
        SharedAppearanceIcons::paint(painter, area, AppIconRole::addPhoto, panel.mutedText);
        return;
    }
    if (!option.previewPath.isEmpty()) {
        const QPixmap picture = images_.coverPixmap(option.previewPath, pixels, ratio);
        if (!picture.isNull()) {
            painter.drawPixmap(area.topLeft(), picture);
            return;
        }
    }
    // Reached when there is no preview path or its picture could not be had. Only these two
    // options have an icon to fall back on; for others nothing is drawn.
    if (option.isFollowApp()) {
        SharedAppearanceIcons::paint(painter, area, AppIconRole::wallpaper, panel.mutedText);
    } else if (option.isNone()) {
        SharedAppearanceIcons::paint(painter, area, AppIconRole::hideImage, panel.mutedText);
    }
}

// The selection is stored and shown before the host is told, so a host that answers with
// setOptions() from the callback meets a consistent sheet.
void SharedAppearanceSheet::chooseTheme(const QString& id) {
    selectedThemeId_ = id;
    refresh();
    if (options_.onThemeSelected) {
        options_.onThemeSelected(id);
    }
}

void SharedAppearanceSheet::chooseBackground(const SharedAppearanceBackgroundOption& option) {
    std::optional<QString> value = option.valuePath;
    // Options with only a preview path report that path. For "none" both are missing, so the host
    // receives an absent value, which means no background.
    if (!value && !option.previewPath.isEmpty()) {
        value = option.previewPath;
    }
    selectedBackgroundPath_ = value;
    refresh();
    if (options_.onBackgroundSelected) {
        options_.onBackgroundSelected(value);
    }
}

// Runs as a coroutine: it returns to the click handler while the host's picker is open and
// continues when the picker is done. A cancelled or blank result leaves selection and host
// untouched.
QCoro::Task<void> SharedAppearanceSheet::chooseCustomBackground() {
    if (!options_.onPickCustomBackground) {
        co_return;
    }
    QPointer<SharedAppearanceSheet> self(this);
    // The copy keeps the picker's function object alive during the wait, even if setOptions()
    // replaces options_ meanwhile. onBackgroundSelected is read after the wait instead, so the
    // result goes to the options then in force.
    const auto pick = options_.onPickCustomBackground;
    QCoro::Task<std::optional<QString>> picking = pick();
    const std::optional<QString> picked = co_await picking;
    // The user may have closed the sheet while the dialog was open.
    if (!self || !self->isVisible() || !picked || picked->trimmed().isEmpty()) {
        co_return;
    }
    selectedBackgroundPath_ = *picked;
    refresh();
    if (options_.onBackgroundSelected) {
        options_.onBackgroundSelected(*picked);
    }
}

void SharedAppearanceSheet::moveOpacity(int step) {
    const double highest = SharedAppearanceCatalog::configForScene(options_.scene).maxOpacity;
    backgroundOpacity_ = normalizeOpacity(double(step) * highest / kOpacitySteps, options_.scene);
    opacityValue_->setText(QString::number(std::lround(backgroundOpacity_ * 100)) + QLatin1Char('%'));
    if (options_.onOpacityChanged) {
        options_.onOpacityChanged(backgroundOpacity_);
    }
}

// Resets all three values but reports only through onRestoreDefaults; the callbacks for theme,
// background and opacity are not called, so the host has to reset its own values there.
void SharedAppearanceSheet::restoreDefaults() {
    selectedThemeId_ = options_.defaultThemeId.value_or(QStringLiteral("classic_light"));
    selectedBackgroundPath_ = options_.defaultBackgroundPath;
    backgroundOpacity_ = normalizeOpacity(options_.defaultOpacity, options_.scene);
    refresh();
    if (options_.onRestoreDefaults) {
        options_.onRestoreDefaults();
    }
}

}  // namespace quillory::appearance

#include "moc_shared_appearance_sheet.cpp"
