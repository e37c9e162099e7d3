#pragma once
// Brings the steps that pool threads finish to a progress callback on the
// event loop: one call per step, counting up from 1 to the total, in order.
// finish() reports the steps whose calls are still on their way, so the
// count always ends at the total; close() drops them instead (after a
// failure). Steps reported after either are ignored. Steps that arrive in a
// burst are reported a few milliseconds' worth per turn of the event loop,
// so a slow callback never holds the loop for long.

#include <atomic>
#include <functional>
#include <memory>

namespace quillory {

class ProgressRelay : public std::enable_shared_from_this<ProgressRelay> {
public:
    using Callback = std::function<void(int done, int total)>;

    // Made and used on the event loop's thread; an empty callback is allowed.
    static std::shared_ptr<ProgressRelay> start(Callback progress, int total);

    // For the pool: safe to call from any thread; each call is one step done.
    std::function<void()> stepDone();
    void finish();
    void close();

    ProgressRelay(Callback progress, int total);

private:
    void reportOne();
    // Posts a drain to the event loop unless one is on its way.
    void scheduleDrain();
    void drain();

    Callback progress_;
    int total_;
    int reported_ = 0;
    bool open_ = true;
    std::atomic<int> done_{0};
    std::atomic<bool> drainPending_{false};
};

}  // namespace quillory
