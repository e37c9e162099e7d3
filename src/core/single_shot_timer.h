#pragma once
// One-shot timers behind an interface, so tests run time limits and delays
// without waiting.

#include <chrono>
#include <functional>

class QObject;

namespace quillory {

class SingleShotTimer {
public:
    virtual ~SingleShotTimer() = default;
    // Calls the callback once after the delay, unless the context is gone.
    virtual void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;
};

class QtSingleShotTimer final : public SingleShotTimer {
public:
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;
};

}  // namespace quillory
