#include "core/timer_delay.h"

#include <QObject>

#include <coroutine>

namespace quillory {
namespace {

struct TimerDelayAwaiter {
    SingleShotTimer& timers;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // The pause owns its context, so only the timer decides when it ends.
        auto* context = new QObject;
        timers.singleShot(delay, context, [waiting, context] {
            context->deleteLater();
            waiting.resume();
        });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<void> delayFor(SingleShotTimer& timers, std::chrono::milliseconds delay) {
    co_await TimerDelayAwaiter{timers, delay};
}

}  // namespace quillory
