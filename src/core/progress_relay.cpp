#include "core/progress_relay.h"

#include <QCoreApplication>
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
        QCoreApplication* loop = QCoreApplication::instance();
        if (!self || loop == nullptr) return;
        QMetaObject::invokeMethod(loop, [self = std::move(self)] { self->reportOne(); }, Qt::QueuedConnection);
    };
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
