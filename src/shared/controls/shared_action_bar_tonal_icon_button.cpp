/*
 * A round icon button that paints its own disc and icon, the disc's colour following the active
 * flag. The icon is tinted once at construction, so setActive() changes the disc alone.
 */
#include "shared/controls/shared_action_bar_tonal_icon_button.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/tinted_icon.h"

#include <QPainter>

namespace quillory::controls {

SharedActionBarTonalIconButton::SharedActionBarTonalIconButton(const QString& tooltip, const QIcon& icon,
                                                               QColor foreground, QColor base, bool active,
                                                               std::function<void()> onPressed, QWidget* parent)
    : QToolButton(parent), foreground_(std::move(foreground)), base_(std::move(base)), active_(active) {
    setObjectName(QStringLiteral("sharedActionBarTonalIconButton"));
    setToolTip(tooltip);
    setFixedSize(kSide, kSide);
    setIconSize(QSize(kIconSize, kIconSize));
    setIcon(tintedIcon(icon, foreground_, kIconSize));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [action = std::move(onPressed)] {
        // An empty callback is allowed; the click then does nothing.
        if (action) {
            action();
        }
    });
}

void SharedActionBarTonalIconButton::setActive(bool active) {
    // Setting the same value again costs no repaint.
    if (active_ != active) {
        active_ = active;
        update();
    }
}

// Active lays a faint 14 % of the foreground, inactive 68 % of the base.
QColor SharedActionBarTonalIconButton::fill() const {
    return active_ ? appearance::withAlpha(foreground_, 0.14) : appearance::withAlpha(base_, 0.68);
}

// QToolButton's own painting is not called, so the style's frame and its hover and pressed looks
// do not appear.
void SharedActionBarTonalIconButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(QRectF(rect()));
    // Subtracting the two centres gives the icon's top left corner: a side of 40 and an icon of 20
    // would give 19 - 9 = 10.
    const QRect iconRect(QPoint(0, 0), iconSize());
    icon().paint(&painter, QRect(rect().center() - iconRect.center(), iconSize()));
}

}  // namespace quillory::controls

#include "moc_shared_action_bar_tonal_icon_button.cpp"
