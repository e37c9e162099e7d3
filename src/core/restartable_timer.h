#pragma once
// Debounce timers behind an interface: a timer that each start restarts, made
// by a factory, so tests drive every delay by hand.

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace quillory {

class RestartableTimer {
public:
    virtual ~RestartableTimer() = default;
    // Cancels a pending timeout and fires once after the delay.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class RestartableTimerFactory {
public:
    virtual ~RestartableTimerFactory() = default;
    // The callback runs on timeout while the context lives; the timer never
    // outlives its owner's use of it.
    virtual std::unique_ptr<RestartableTimer> create(QObject* context, std::function<void()> callback) = 0;
};

class QtRestartableTimerFactory final : public RestartableTimerFactory {
public:
    std::unique_ptr<RestartableTimer> create(QObject* context, std::function<void()> callback) override;
    // The process-wide instance for code that is not handed a factory.
    static QtRestartableTimerFactory& instance();
};

}  // namespace quillory
