/*
 * Turns a left-button drag that starts at the window's left edge into a step back. An event filter
 * on the application translates press, move and release into the recognizer's pointerDown,
 * dragStart, dragUpdate and dragEnd, in that order. When dragEnd reports a hit, fire offers the
 * step to the page's inner pages first and to the router after that. The filter returns false on
 * every path, so the page still receives its events.
 */
#include "app/shell/app_edge_back_gesture.h"

#include "app/router/app_router.h"
#include "shell/app_navigator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quillory::app {
namespace {

// A release this long after the last movement counts as at rest.
constexpr quint64 kRestAfterMs = 100;

}  // namespace

// Both ends count: a press at 0 or at 28 is tracked, one at 28.5 is not.
void AppEdgeBackRecognizer::pointerDown(double x) {
    tracking_ = x >= 0 && x <= kEdgeWidth;
    active_ = false;
    dragDistance_ = 0;
}

// Whether going back is possible is settled once, at the first move of a drag, and holds until the
// release.
void AppEdgeBackRecognizer::dragStart(bool canGoBack) {
    active_ = tracking_ && canGoBack;
    dragDistance_ = 0;
}

// The distance is net, since leftward steps subtract: 100 to the right and 40 back leaves 60,
// which is short of 72.
void AppEdgeBackRecognizer::dragUpdate(double dx) {
    if (active_) {
        dragDistance_ += dx;
    }
}

bool AppEdgeBackRecognizer::dragEnd(double velocityX) {
    // Zero velocity passes, so a drag that rests before release can still fire; one that ends
    // moving left does not.
    const bool fires = active_ && dragDistance_ >= kMinDistance && velocityX >= 0;
    tracking_ = false;
    active_ = false;
    dragDistance_ = 0;
    return fires;
}

AppEdgeBackGesture::AppEdgeBackGesture(AppRouter& router, std::optional<QString> fallbackLocation, QWidget* child,
                                       QWidget* parent)
    : QWidget(parent), router_(router), fallbackLocation_(std::move(fallbackLocation)), child_(child) {
    setObjectName(QStringLiteral("appEdgeBackGesture"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Qt delivers mouse events to the child under the pointer, so a filter on this widget alone
    // would miss them. The application-wide filter sees everything, which is why ownsTarget must
    // sort out foreign widgets.
    qApp->installEventFilter(this);
}

AppEdgeBackGesture::~AppEdgeBackGesture() { qApp->removeEventFilter(this); }

// True for this widget and its descendants, unless another gesture sits between the two. Without
// that walk, one drag in a nested page would drive both gestures.
bool AppEdgeBackGesture::ownsTarget(QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    // A gesture nested inside this page handles its own pointers.
    for (const QWidget* current = widget; current != nullptr && current != this; current = current->parentWidget()) {
        if (qobject_cast<const AppEdgeBackGesture*>(current) != nullptr) {
            return false;
        }
    }
    return true;
}

bool AppEdgeBackGesture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return false;
    }
    if (!ownsTarget(watched)) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Window coordinates give one common scale even when events reach different children, and they
    // measure the edge from the window rather than from this widget.
    const double x = window()->mapFromGlobal(mouse->globalPosition()).x();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            dragging_ = false;
            lastX_ = x;
            lastDx_ = 0;
            // Both times start at the press, so the first move has a valid interval to measure
            // from.
            lastMoveTime_ = previousMoveTime_ = mouse->timestamp();
            recognizer_.pointerDown(x);
        }
        break;
    case QEvent::MouseMove:
        if (pressed_ && (mouse->buttons() & Qt::LeftButton)) {
            if (!dragging_) {
                dragging_ = true;
                recognizer_.dragStart(router_.canPop() || fallbackLocation_.has_value());
            }
            lastDx_ = x - lastX_;
            lastX_ = x;
            // The older time is kept so that the release can work out the speed of the last move.
            previousMoveTime_ = lastMoveTime_;
            lastMoveTime_ = mouse->timestamp();
            recognizer_.dragUpdate(lastDx_);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (pressed_ && mouse->button() == Qt::LeftButton) {
            pressed_ = false;
            // A press and release without a move is a plain click; the next press resets the
            // recognizer.
            if (!dragging_) {
                break;
            }
            dragging_ = false;
            // Adds the stretch between the last move and the release point. lastDx_ is left alone,
            // because the speed belongs to the last move.
            recognizer_.dragUpdate(x - lastX_);
            double velocity = 0;
            if (mouse->timestamp() - lastMoveTime_ <= kRestAfterMs) {
                // At least 1 ms, so equal timestamps do not divide by zero. A last move of 6
                // pixels in 12 ms gives 500 pixels per second.
                const quint64 elapsed = std::max<quint64>(lastMoveTime_ - previousMoveTime_, 1);
                velocity = lastDx_ * 1000.0 / static_cast<double>(elapsed);
            }
            if (recognizer_.dragEnd(velocity)) {
                fire();
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void AppEdgeBackGesture::fire() {
    // The page's own inner pages go first; a nested gesture's page is its own.
    auto* inner = dynamic_cast<AppInnerBack*>(child_);
    // The child itself may handle inner steps; otherwise the first descendant that does and is not
    // inside a nested gesture is used. Resetting inner to null keeps a rejected candidate from
    // surviving the loop.
    if (inner == nullptr) {
        for (QWidget* below : child_->findChildren<QWidget*>()) {
            inner = dynamic_cast<AppInnerBack*>(below);
            if (inner != nullptr && ownsTarget(below)) break;
            inner = nullptr;
        }
    }
    // A false answer means no inner step was taken, and the router gets its turn.
    if (inner != nullptr && inner->goBackInside()) return;
    if (router_.canPop()) {
        router_.maybePop();
    } else if (fallbackLocation_) {
        router_.go(*fallbackLocation_);
    }
}

}  // namespace quillory::app

#include "moc_app_edge_back_gesture.cpp"
