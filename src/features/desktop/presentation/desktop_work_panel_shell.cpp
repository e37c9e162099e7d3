/*
 * Builds the common frame of side panels, the message for a panel without content, and the header
 * of rail popups. The shell stacks a title row, a divider and a clip widget that holds the
 * content; it paints its own rounded surface and masks the clip so the content follows the lower
 * corners. Both headers use the same eliding title and close button, which differ only in size,
 * weight and object name. Surface, title and divider colours are read while painting, but icon,
 * shadow and placeholder colours are fixed at construction.
 */
#include "features/desktop/presentation/desktop_work_panel_shell.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::desktop {
namespace {

constexpr int kPanelShellRadius = 15;
constexpr int kPanelShellTitleSize = 15;
constexpr int kPanelShellCloseIcon = 18;
constexpr int kPanelShellCloseSide = 30;
constexpr int kPanelPlaceholderPadding = 24;
constexpr int kRailPopupTitleSize = 14;

// One line of text, elided at the right when the row is too narrow.
class PanelShellElidedTitle final : public QWidget {
public:
    PanelShellElidedTitle(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent)
        : QWidget(parent), text_(text) {
        QFont titleFont = font();
        titleFont.setPixelSize(pixelSize);
        titleFont.setWeight(weight);
        setFont(titleFont);
        // Screen readers get the full text even when the painted one is elided.
        setAccessibleName(text);
        // Ignored lets the row shrink the title to any width, so a long title never widens the
        // panel and the close button keeps its place.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Measured after setFont, or the height would be that of the inherited font.
        setFixedHeight(fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(cards::cardTheme().scheme().onSurface);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
};

// The compact close button of a panel or popup header.
QToolButton* panelShellCloseButton(const QString& key, std::function<void()> onClose, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(l10n::textOf(QStringLiteral("close")));
    button->setAccessibleName(button->toolTip());
    button->setFixedSize(kPanelShellCloseSide, kPanelShellCloseSide);
    button->setIconSize(QSize(kPanelShellCloseIcon, kPanelShellCloseIcon));
    button->setIcon(appearance::AppIcon::icon(
        appearance::AppIconRole::close, cards::cardTheme().scheme().onSurfaceVariant, kPanelShellCloseIcon));
    // An empty onClose is allowed here and leaves a button that does nothing.
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(onClose)] {
        if (action) action();
    });
    return button;
}

// A full-width line in the outline-variant colour.
class PanelShellDivider final : public QWidget {
public:
    explicit PanelShellDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), cards::cardTheme().scheme().outlineVariant);
    }
};

}  // namespace

DesktopPanelShell::DesktopPanelShell(const QString& panelKey, const QString& title, std::function<void()> onClose,
                                     QWidget* content, QWidget* parent)
    : QWidget(parent), title_(title), content_(content), contentClip_(new QWidget(this)) {
    setObjectName(panelKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 8, 8, 7);
    header->setSpacing(8);
    // The title's stretch pushes the button to the right. With the 30-pixel button the row is 8 +
    // 30 + 7 = 45 high, and the divider makes it 46 above the content.
    header->addWidget(new PanelShellElidedTitle(title, kPanelShellTitleSize, QFont::Bold, this), 1);
    header->addWidget(panelShellCloseButton(QStringLiteral("desktop-work-panel-close"), std::move(onClose), this));
    column->addLayout(header);
    column->addWidget(new PanelShellDivider(this));

    auto* clipColumn = new QVBoxLayout(contentClip_);
    clipColumn->setContentsMargins(0, 0, 0, 0);
    // Adding content to the layout makes it a child of the clip. Null content leaves the area
    // empty, but the clip still fills the panel.
    if (content_ != nullptr) clipColumn->addWidget(content_);
    column->addWidget(contentClip_, 1);

    // Elevation 5 of the toolkit: one soft shadow below the surface.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // The shadow reaches about 18 pixels to the sides, 14 above and 22 below, and it is visible
    // only where the parent leaves that room.
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(appearance::withAlpha(cards::cardTheme().scheme().scrim, 0.18));
    setGraphicsEffect(shadow);
}

void DesktopPanelShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cards::cardTheme().scheme().surfaceContainerLowest);
    painter.drawRoundedRect(QRectF(rect()), kPanelShellRadius, kPanelShellRadius);
}

void DesktopPanelShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content is clipped to the shell's lower corners, which only the content reaches.
    QPainterPath corners;
    // The layout has already placed the clip when this handler runs, so its geometry is current.
    // The mask is in the clip's own coordinates: with the clip at (0, 46), the shell's shape is
    // moved up by 46, which leaves the upper corners, 15 high, outside it. Nothing else updates
    // the mask, so the header's height must not change between resizes.
    corners.addRoundedRect(QRectF(rect()), kPanelShellRadius, kPanelShellRadius);
    const QRegion shape(corners.toFillPolygon().toPolygon());
    contentClip_->setMask(shape.translated(-contentClip_->geometry().topLeft()));
}

DesktopPanelPlaceholder::DesktopPanelPlaceholder(const QString& message, QWidget* parent) : QLabel(message, parent) {
    setObjectName(QStringLiteral("desktop-work-panel-placeholder"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(kPanelPlaceholderPadding);
    setProperty("appText", QStringLiteral("bodySmall"));
    // Changes one role in a copy of the current palette, so the label's other colours stay as they
    // were.
    QPalette tone = palette();
    tone.setColor(QPalette::WindowText, cards::cardTheme().scheme().onSurfaceVariant);
    setPalette(tone);
}

QString DesktopPanelPlaceholder::notAvailableMessage() {
    // Looked up at each call; a placeholder already built keeps the text it was given.
    return l10n::AppLocalizations::of().desktopPanelNotAvailable();
}

DesktopRailPopupHeader::DesktopRailPopupHeader(const QString& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName(QStringLiteral("desktop-rail-popup-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(new PanelShellElidedTitle(title, kRailPopupTitleSize, QFont::Medium, this), 1);
    row->addWidget(panelShellCloseButton(QStringLiteral("desktop-rail-popup-close"), std::move(onClose), this));
}

}  // namespace quillory::desktop

#include "moc_desktop_work_panel_shell.cpp"
