#pragma once
// Single-shot timers of the session, injectable so tests run its time limits
// without waiting.

#include <chrono>
#include <functional>

class QObject;

namespace quillory::user {

class UserSessionTimer {
public:
    virtual ~UserSessionTimer() = default;
    // Calls the callback once after the delay, unless the context is gone.
    virtual void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;
};

class QtUserSessionTimer final : public UserSessionTimer {
public:
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;
};

}  // namespace quillory::user
