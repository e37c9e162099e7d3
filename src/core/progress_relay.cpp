#include "core/progress_relay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

namespace quillory {

ProgressRelay::ProgressRelay(Callback progress, int total) : progress_(std::move(progress)), total_(total) {}

std::shared_ptr<ProgressRelay> ProgressRelay::start(Callback progress, int total) {
    return std::make_shared<ProgressRelay>(std::move(progress), total);
}

std::function<void()> ProgressRelay::stepDone() {
    // Weak: a relay its owner dropped takes no more steps.
    return [relay = weak_from_this()] {
        std::shared_ptr<ProgressRelay> self = relay.lock();
        if (!self) return;
        ++self->done_;
        self->scheduleDrain();
    };
}

void ProgressRelay::scheduleDrain() {
    QCoreApplication* loop = QCoreApplication::instance();
    if (loop == nullptr || drainPending_.exchange(true)) return;
    QMetaObject::invokeMethod(loop, [self = shared_from_this()] { self->drain(); }, Qt::QueuedConnection);
}

void ProgressRelay::drain() {
    // A drain posted from here runs on a later turn, after the loop's other events.
    constexpr qint64 kDrainBudgetMs = 4;
    drainPending_ = false;
    QElapsedTimer spent;
    spent.start();
    while (open_ && reported_ < done_.load() && spent.elapsed() < kDrainBudgetMs) reportOne();
    if (open_ && reported_ < done_.load()) scheduleDrain();
}

void ProgressRelay::reportOne() {
    if (!open_ || reported_ >= total_) return;
    ++reported_;
    if (progress_) progress_(reported_, total_);
}

void ProgressRelay::finish() {
    while (open_ && reported_ < total_) reportOne();
    open_ = false;
}

void ProgressRelay::close() { open_ = false; }

}  // namespace quillory
