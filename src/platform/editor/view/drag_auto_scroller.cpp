/*
 * Repeats scroll steps on a timer while a dragged pointer stays near an edge. track() stores the
 * pointer and starts or stops the timer; each timeout scrolls by stepFor() and then calls extend_
 * with the stored pointer, so scrolling goes on while the mouse rests.
 */
#include "platform/editor/view/drag_auto_scroller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace quillory::editor {

DragAutoScroller::DragAutoScroller(QAbstractScrollArea& area, std::function<void(const QPoint&)> extend)
    : area_(area), extend_(std::move(extend)) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &DragAutoScroller::step);
}

int DragAutoScroller::stepFor(int y, int height) {
    // A short viewport shares its middle between both edges.
    const int edge = std::min(kEdge, height / 2);
    if (edge <= 0) {
        return 0;
    }
    auto speed = [&](int distance) {
        // With height 800 the edge is 250: y = 125 gives closeness 0.5 and 24 * 0.25 = 6 pixels.
        // Rounding up keeps at least 1 just inside the edge, and a pointer outside the viewport
        // clamps to full speed.
        const double closeness = 1.0 - std::clamp(distance, 0, edge) / static_cast<double>(edge);
        return static_cast<int>(std::ceil(kMaxStep * closeness * closeness));
    };
    if (y < edge) {
        return -speed(y);
    }
    if (y > height - edge) {
        return speed(height - y);
    }
    return 0;
}

void DragAutoScroller::track(const QPoint& pointer) {
    pointer_ = pointer;
    if (stepFor(pointer.y(), area_.viewport()->height()) != 0) {
        if (!timer_.isActive()) {
            timer_.start();
        }
    } else {
        timer_.stop();
    }
}

void DragAutoScroller::stop() { timer_.stop(); }

void DragAutoScroller::step() {
    QScrollBar* bar = area_.verticalScrollBar();
    const int delta = stepFor(pointer_.y(), area_.viewport()->height());
    const int before = bar->value();
    bar->setValue(before + delta);
    // The bar clamps to its range, so an unchanged value means the end is reached.
    if (bar->value() == before) {
        timer_.stop();
        return;
    }
    extend_(pointer_);
}

}  // namespace quillory::editor

#include "moc_drag_auto_scroller.cpp"
