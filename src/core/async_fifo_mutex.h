#pragma once
// A first-in-first-out mutex for coroutines on the event loop. Waiters are
// resumed in the order they arrived; nothing here is thread-safe, because
// every user lives on the one event-loop thread.

#include <coroutine>
#include <deque>
#include <memory>

namespace quillory {

class AsyncFifoMutex {
public:
    class Awaiter {
    public:
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}

    private:
        friend class AsyncFifoMutex;
        Awaiter(AsyncFifoMutex& mutex, bool exclusive) : mutex_(mutex), exclusive_(exclusive) {}
        AsyncFifoMutex& mutex_;
        bool exclusive_;
    };

    AsyncFifoMutex() = default;
    ~AsyncFifoMutex();
    AsyncFifoMutex(const AsyncFifoMutex&) = delete;
    AsyncFifoMutex& operator=(const AsyncFifoMutex&) = delete;

    // co_await lock(): takes the mutex once every earlier waiter had its turn.
    [[nodiscard]] Awaiter lock() { return Awaiter(*this, true); }
    // co_await waitTurn(): waits like lock() but takes nothing, for callers
    // that only must not overtake a holder or an earlier waiter.
    [[nodiscard]] Awaiter waitTurn() { return Awaiter(*this, false); }
    // Resumes the waiters in order, up to and including the next one that locks.
    // A resumed waiter may destroy the mutex (or its owner): unlock then
    // stops without touching it again.
    void unlock();

    bool isLocked() const { return locked_; }
    bool hasWaiters() const { return !waiters_.empty(); }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool exclusive;
    };

    bool locked_ = false;
    std::deque<Waiter> waiters_;
    // Cleared by the destructor; unlock() holds a copy across each resume.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory
