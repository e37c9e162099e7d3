/*
 * Recognises taps by filtering the whole application's mouse events and pairing a left press with
 * the next left release inside the target. press_ holds the one pending press, and a release uses
 * it up whether or not it counts as a tap. A tap becomes a zone in target coordinates and is
 * emitted from the event loop, after one more check of ignored_.
 */
#include "features/reader/presentation/reader_tap_overlay.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QWidget>

namespace quillory::reader {

ReaderTapZone readerTapZoneAt(const QPointF& position, const QSizeF& size) {
    const double width = size.width();
    const double height = size.height();
    // Written as negations so that a NaN size also ends up in the centre.
    if (!(width > 0) || !(height > 0)) return ReaderTapZone::center;
    const double x = position.x();
    if (x >= 0.35 * width && x <= 0.65 * width && position.y() >= 0 && position.y() <= height) {
        return ReaderTapZone::center;
    }
    // At width 1000 the centre runs from x = 350 to 650. A point at x = 600 but above the top edge
    // misses it and counts as right.
    return x >= width / 2 ? ReaderTapZone::right : ReaderTapZone::left;
}

ReaderTapOverlay::ReaderTapOverlay(QWidget& target, const Clock& clock, std::function<bool()> ignored,
                                   QObject* parent)
    : QObject(parent), target_(target), clock_(clock), ignored_(std::move(ignored)) {
    // The application sees the events of every widget below the target
    // before they are delivered; nothing is taken from them.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReaderTapOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application filter sees each event once per receiver, including window objects that are
    // not widgets; the cast drops those.
    if (widget == nullptr || (widget != &target_ && !target_.isAncestorOf(widget))) return false;
    const QPointF position = target_.mapFromGlobal(mouse->globalPosition());
    const bool ignored = ignored_ && ignored_();
    if (event->type() == QEvent::MouseButtonPress) {
        if (ignored) {
            press_.reset();
        } else {
            // A press a child leaves unaccepted travels up to its parents and is stored again;
            // mapped from the global position, it gives the same point.
            press_ = Press{position, clock_.nowMs()};
        }
        return false;
    }
    const std::optional<Press> press = press_;
    // Cleared on the first release seen, so the same release passing on to a parent cannot make a
    // second tap.
    press_.reset();
    if (ignored || !press) return false;
    if (clock_.nowMs() - press->atMs >= kTapMaxMs) return false;
    // Both limits are exclusive: 299 ms passes and 300 does not, and a move of 10 by 15 px, about
    // 18.03, is no tap.
    if (QLineF(press->position, position).length() >= kTapSlop) return false;
    // Decided once the release has been delivered: a tapped annotation
    // suppresses the taps while it handles it.
    const ReaderTapZone zone = readerTapZoneAt(position, QSizeF(target_.size()));
    QMetaObject::invokeMethod(
        this,
        [this, zone] {
            if (!ignored_ || !ignored_()) Q_EMIT tapped(zone);
        },
        Qt::QueuedConnection);
    return false;
}

}  // namespace quillory::reader

#include "moc_reader_tap_overlay.cpp"
