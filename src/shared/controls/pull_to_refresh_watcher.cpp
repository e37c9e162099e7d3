/*
 * Filters the viewport's pointer events and turns them into pulled(). Wheel turns gather in pull_
 * through add(), while a left-button drag is measured from dragStartY_ and hands add() the whole
 * distance at once. Both ways count from the top of the vertical scroll bar's range.
 */
#include "shared/controls/pull_to_refresh_watcher.h"

#include "shared/controls/shared_horizontal_scroll.h"

#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillory::controls {

PullToRefreshWatcher::PullToRefreshWatcher(QAbstractScrollArea* area) : QObject(area), area_(area) {
    area_->viewport()->installEventFilter(this);
}

bool PullToRefreshWatcher::eventFilter(QObject* watched, QEvent* event) {
    // The viewport still has events while the area is being taken apart, when
    // the area is no scroll area any more: only pointer events touch it.
    const QEvent::Type type = event->type();
    const bool pointer = type == QEvent::Wheel || type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                         type == QEvent::MouseButtonRelease;
    if (!pointer || watched != area_->viewport()) return QObject::eventFilter(watched, event);
    const QScrollBar* bar = area_->verticalScrollBar();
    const bool atTop = bar->value() == bar->minimum();
    switch (type) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The sideways part is zeroed so that it cannot count as a pull. A negative distance leads
        // towards the top.
        const int distance =
            SharedHorizontalScroll::scrollDistance({0, wheel->pixelDelta().y()}, {0, wheel->angleDelta().y()});
        // A turn towards the top while already there pulls.
        if (atTop && distance < 0) {
            add(-distance);
            // The turn is used up here and does not reach the area.
            return true;
        }
        // A turn the other way, or one made below the top, forfeits what was gathered.
        pull_ = 0;
        break;
    }
    case QEvent::MouseButtonPress:
        if (atTop && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragStartY_ = int(static_cast<QMouseEvent*>(event)->position().y());
        }
        break;
    case QEvent::MouseMove:
        if (dragStartY_ && int(static_cast<QMouseEvent*>(event)->position().y()) - *dragStartY_ >= kPullDistance) {
            // Forgetting the start keeps one drag to one pull: pressed at y 100, it reports at 164
            // and then stays quiet until the next press.
            dragStartY_.reset();
            pull_ = 0;
            add(kPullDistance);
        }
        break;
    case QEvent::MouseButtonRelease:
        dragStartY_.reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Turns of 30, 30 and 30 make 90 and report once; the 26 left over are dropped. The sum is cleared
// before the signal, so a slot meets a fresh count.
void PullToRefreshWatcher::add(int distance) {
    pull_ += distance;
    if (pull_ < kPullDistance) return;
    pull_ = 0;
    Q_EMIT pulled();
}

}  // namespace quillory::controls

#include "moc_pull_to_refresh_watcher.cpp"
