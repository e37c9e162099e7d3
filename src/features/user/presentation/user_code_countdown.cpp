/*
 * Counts down in one-second ticks and reports through onChanged_, which must not be empty because
 * it is called untested.
 */
#include "features/user/presentation/user_code_countdown.h"

#include <chrono>

namespace quillory::user {

UserCodeCountdown::UserCodeCountdown(IntervalTimerFactory timers, std::function<void()> onChanged,
                                     QObject* parent)
    : QObject(parent),
      timers_(timers ? std::move(timers) : qtIntervalTimerFactory()),
      onChanged_(std::move(onChanged)) {}

UserCodeCountdown::~UserCodeCountdown() = default;

// start(2) reports 2, then 1, then 0. Dropping the old timer first keeps two from ticking at once.
void UserCodeCountdown::start(int seconds) {
    timer_.reset();
    remaining_ = seconds;
    timer_ = timers_(std::chrono::seconds(1), [this] { tick(); });
    onChanged_();
}

// Sets 0 without calling onChanged_, so the caller updates its own display.
void UserCodeCountdown::stop() {
    timer_.reset();
    remaining_ = 0;
}

void UserCodeCountdown::tick() {
    remaining_ -= 1;
    if (remaining_ <= 0) {
        remaining_ = 0;
        // The timer is destroyed after this tick has returned, unless a new countdown replaced it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (remaining_ <= 0) timer_.reset();
            },
            Qt::QueuedConnection);
    }
    onChanged_();
}

}  // namespace quillory::user

#include "moc_user_code_countdown.cpp"
