/*
 * Paints a fixed-size icon button in layers: a rounded background that depends on its state, then
 * the icon in the middle. Clicking does not change the selected state here; the owner sets it
 * through setSelected, which asks for a repaint. Colours are read from the card theme at each
 * paint.
 */
#include "features/desktop/presentation/desktop_view_toggle_button.h"
#include "shared/appearance/app_icon.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QPainter>

namespace quillory::desktop {
namespace {

constexpr int kViewToggleWidth = 34;
constexpr int kViewToggleHeight = 30;
constexpr int kViewToggleRadius = 8;
constexpr int kViewToggleIconSide = 16;

}  // namespace

DesktopViewToggleButton::DesktopViewToggleButton(appearance::AppIconRole icon, const QString& tooltip,
                                                 QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setToolTip(tooltip);
    // An icon-only button has no text, so the tooltip also serves as its name for screen readers.
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kViewToggleWidth, kViewToggleHeight);
    // Makes Qt repaint when the pointer enters or leaves; paintEvent relies on that for its hover
    // tint.
    setAttribute(Qt::WA_Hover);
}

void DesktopViewToggleButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize DesktopViewToggleButton::sizeHint() const { return {kViewToggleWidth, kViewToggleHeight}; }

void DesktopViewToggleButton::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Selection wins over hover and press, so a selected button looks the same under the pointer.
    // Otherwise a press tints at 0.10 and hover at 0.06.
    if (selected_) {
        painter.setBrush(appearance::withAlpha(scheme.primaryContainer, 0.55));
        painter.drawRoundedRect(QRectF(rect()), kViewToggleRadius, kViewToggleRadius);
    } else if (underMouse() || isDown()) {
        painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), kViewToggleRadius, kViewToggleRadius);
    }
    const QColor colour = selected_ ? scheme.primary : scheme.onSurfaceVariant;
    // Centres the icon: (34 - 16) / 2 = 9 from the left and (30 - 16) / 2 = 7 from the top.
    const QRect box((width() - kViewToggleIconSide) / 2, (height() - kViewToggleIconSide) / 2, kViewToggleIconSide,
                    kViewToggleIconSide);
    appearance::AppIcon::icon(icon_, colour, kViewToggleIconSide).paint(&painter, box);
}

}  // namespace quillory::desktop

#include "moc_desktop_view_toggle_button.cpp"
