/*
 * Paints a rounded, filled button with a centred icon and runs the given callback on click. The
 * background comes from the style at each paint, while the icon is tinted once at construction, so
 * a new foreground would need a new tinted icon.
 */
#include "shared/controls/shared_icon_action_bar_button.h"

#include "shared/controls/tinted_icon.h"

#include <QPainter>

namespace quillory::controls {

SharedIconActionBarButton::SharedIconActionBarButton(const QString& identityKey,
                                                     const QIcon& icon,
                                                     const QString& tooltip, Style style,
                                                     std::function<void()> onPressed, QWidget* parent)
    : QToolButton(parent), style_(std::move(style)) {
    setObjectName(identityKey);
    setToolTip(tooltip);
    setIcon(tintedIcon(icon, style_.foreground, kIconSize));
    setIconSize(QSize(kIconSize, kIconSize));
    setMinimumHeight(kMinHeight);
    // The expanding width lets several buttons in one row share its space.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [action = std::move(onPressed)] {
        if (action) {
            action();
        }
    });
}

void SharedIconActionBarButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = style_.background;
    // A press wins over hover, so the darker fill shows while the mouse holds the button down.
    if (isDown()) {
        fill = fill.darker(110);
    } else if (underMouse()) {
        fill = fill.lighter(104);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    const QRect iconRect(QPoint(0, 0), iconSize());
    // Both centres round the same way: in a 46-pixel height they are 22 and 8, so the 18-pixel
    // icon starts at 14.
    icon().paint(&painter, QRect(rect().center() - iconRect.center(), iconSize()));
}

}  // namespace quillory::controls

#include "moc_shared_icon_action_bar_button.cpp"
