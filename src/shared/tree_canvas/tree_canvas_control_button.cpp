/*
 * Sets up a fixed-size, flat icon button that runs the given callback on each click.
 */
#include "shared/tree_canvas/tree_canvas_control_button.h"

namespace quillory::tree_canvas {

TreeCanvasControlButton::TreeCanvasControlButton(const QIcon& icon, const QString& tooltip,
                                                 std::function<void()> onPressed, QWidget* parent)
    : QToolButton(parent) {
    setIcon(icon);
    setIconSize(QSize(kIconSize, kIconSize));
    setToolTip(tooltip);
    // The button shows no text, so the tooltip also serves as its name for screen readers.
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSide, kSide);
    // The callback lives in the connection; an empty one makes the click do nothing.
    connect(this, &QToolButton::clicked, this, [callback = std::move(onPressed)] {
        if (callback) {
            callback();
        }
    });
}

}  // namespace quillory::tree_canvas

#include "moc_tree_canvas_control_button.cpp"
