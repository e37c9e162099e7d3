#pragma once
// A repeating timer behind a factory, so polling and countdowns can be
// driven by a test's own clock instead of real time.

#include <chrono>
#include <functional>
#include <memory>

namespace quillory {

// Ticks until it is destroyed.
class IntervalTimer {
public:
    virtual ~IntervalTimer() = default;
};

// Starts a timer that calls tick every interval, first after one interval.
using IntervalTimerFactory =
    std::function<std::unique_ptr<IntervalTimer>(std::chrono::milliseconds interval, std::function<void()> tick)>;

// Timers on the Qt event loop of the calling thread.
IntervalTimerFactory qtIntervalTimerFactory();

}  // namespace quillory
