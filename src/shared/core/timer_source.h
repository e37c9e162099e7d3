#pragma once
// One-shot timers behind an interface, so rules of "after N seconds" run in
// tests on a controlled clock instead of real waiting.

#include <chrono>
#include <functional>
#include <memory>

namespace quillory {

// A started timer; destroying it cancels it.
class PendingTimer {
public:
    virtual ~PendingTimer() = default;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Calls action once on the event loop after delay, unless the handle is gone by then.
    virtual std::unique_ptr<PendingTimer> startOneShot(std::chrono::milliseconds delay,
                                                       std::function<void()> action) const = 0;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<PendingTimer> startOneShot(std::chrono::milliseconds delay,
                                               std::function<void()> action) const override;
    static const QtTimerSource& instance();
};

}  // namespace quillory
