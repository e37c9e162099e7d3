/*
 * Wraps a repeating QTimer in an object whose lifetime is the timer's, so whoever holds the
 * returned pointer decides how long it ticks.
 */
#include "core/interval_timer.h"

#include <QTimer>

namespace quillory {
namespace {

class QtIntervalTimer final : public IntervalTimer {
public:
    QtIntervalTimer(std::chrono::milliseconds interval, std::function<void()> tick) {
        timer_.setInterval(interval);
        // The connection belongs to timer_ and ends with it.
        QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace

IntervalTimerFactory qtIntervalTimerFactory() {
    return [](std::chrono::milliseconds interval, std::function<void()> tick) -> std::unique_ptr<IntervalTimer> {
        return std::make_unique<QtIntervalTimer>(interval, std::move(tick));
    };
}

}  // namespace quillory
