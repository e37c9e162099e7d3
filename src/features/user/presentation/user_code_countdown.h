#pragma once
// The seconds before a code may be sent again, ticking once a second through
// the page's interval timers; the timer stops at 0 and with the countdown.

#include "core/interval_timer.h"

#include <QObject>

#include <functional>
#include <memory>

namespace quillory::user {

class UserCodeCountdown final : public QObject {
    Q_OBJECT

public:
    // timers: Qt timers when empty. onChanged runs after every change of the seconds.
    UserCodeCountdown(IntervalTimerFactory timers, std::function<void()> onChanged,
                      QObject* parent = nullptr);
    ~UserCodeCountdown() override;

    int remaining() const { return remaining_; }
    // Restarts from seconds.
    void start(int seconds);
    void stop();

private:
    void tick();

    IntervalTimerFactory timers_;
    std::function<void()> onChanged_;
    int remaining_ = 0;
    std::unique_ptr<IntervalTimer> timer_;
};

}  // namespace quillory::user
