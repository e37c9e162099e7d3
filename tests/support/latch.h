#pragma once
// co_await latch.wait() holds a coroutine until release(), so a test can keep
// one party of a race waiting at a chosen point. (QCoro copies an awaitable
// lvalue, so the waiting state lives here and the awaiter only points at it.)

#include <coroutine>
#include <utility>

namespace quillory::test {

class Latch {
public:
    class Awaiter {
    public:
        explicit Awaiter(Latch& latch) : latch_(&latch) {}
        bool await_ready() const noexcept { return latch_->open_; }
        void await_suspend(std::coroutine_handle<> handle) { latch_->waiting_ = handle; }
        void await_resume() const noexcept {}

    private:
        Latch* latch_;
    };

    Latch() = default;
    Latch(const Latch&) = delete;
    Latch& operator=(const Latch&) = delete;

    Awaiter wait() { return Awaiter(*this); }
    void release() {
        open_ = true;
        if (waiting_) {
            std::exchange(waiting_, {}).resume();
        }
    }

private:
    bool open_ = false;
    std::coroutine_handle<> waiting_;
};

}  // namespace quillory::test
