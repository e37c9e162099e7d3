#include "core/async_fifo_mutex.h"

namespace quillory {

bool AsyncFifoMutex::Awaiter::await_ready() noexcept {
    if (mutex_.locked_ || !mutex_.waiters_.empty()) {
        return false;
    }
    if (exclusive_) {
        mutex_.locked_ = true;
    }
    return true;
}

void AsyncFifoMutex::Awaiter::await_suspend(std::coroutine_handle<> handle) {
    mutex_.waiters_.push_back({handle, exclusive_});
}

AsyncFifoMutex::~AsyncFifoMutex() { *alive_ = false; }

void AsyncFifoMutex::unlock() {
    locked_ = false;
    const std::shared_ptr<const bool> alive = alive_;
    // A resumed waiter may queue new waiters or unlock again; the loop reads
    // the state afresh each time, so order holds either way. The waiter is
    // taken out and the state set before its resume, and nothing of this
    // mutex is read after a resume that destroyed it.
    while (!locked_ && !waiters_.empty()) {
        const Waiter next = waiters_.front();
        waiters_.pop_front();
        if (next.exclusive) {
            locked_ = true;
        }
        next.handle.resume();
        if (!*alive) {
            return;
        }
    }
}

}  // namespace quillory
