/*
 * Moves the horizontal scroll bar by wheel turns and by drags with the left button. wheelEvent
 * gets its step from scrollDistance, while viewportEvent keeps the drag's starting point and
 * offset from press to release.
 */
#include "shared/controls/shared_horizontal_scroll.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace quillory::controls {

namespace {

constexpr int kPixelsPerNotch = 40;
constexpr int kAnglePerNotch = 120;

int larger(QPoint delta) { return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y(); }

}  // namespace

SharedHorizontalScroll::SharedHorizontalScroll(QWidget* parent) : QScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The content keeps its own width, so it can be wider than the viewport and leave something to
    // scroll.
    setWidgetResizable(false);
}

int SharedHorizontalScroll::scrollDistance(QPoint pixelDelta, QPoint angleDelta) {
    // A wheel turned away from the user reports a positive delta and means
    // "towards the start".
    if (!pixelDelta.isNull()) {
        // Pixel deltas, where the device reports them, are used unscaled.
        return -larger(pixelDelta);
    }
    // Multiplying before dividing keeps partial notches: an angle of 120 gives -40 and one of 30
    // gives -10.
    return -larger(angleDelta) * kPixelsPerNotch / kAnglePerNotch;
}

void SharedHorizontalScroll::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = horizontalScrollBar();
    const int distance = scrollDistance(event->pixelDelta(), event->angleDelta());
    // Without anything to scroll, the event is left for an enclosing scroller. At either end of a
    // scrollable strip it is still claimed.
    if (widget() == nullptr || bar->maximum() <= bar->minimum() || distance == 0) {
        event->ignore();
        return;
    }
    // Claimed, so an enclosing scroller does not move as well.
    event->accept();
    bar->setValue(std::clamp(bar->value() + distance, bar->minimum(), bar->maximum()));
}

bool SharedHorizontalScroll::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            dragOrigin_ = mouse->position().toPoint();
            dragStartOffset_ = horizontalScrollBar()->value();
        }
        break;
    }
    case QEvent::MouseMove:
        if (dragOrigin_) {
            // The distance is taken from the press point, not from the last move. Pressed at x =
            // 200 with the bar at 50, a move to x = 170 gives -30 and sets the bar to 80.
            const int moved = static_cast<QMouseEvent*>(event)->position().toPoint().x() - dragOrigin_->x();
            horizontalScrollBar()->setValue(dragStartOffset_ - moved);
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing any button ends the drag.
        dragOrigin_.reset();
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

}  // namespace quillory::controls

#include "moc_shared_horizontal_scroll.cpp"
