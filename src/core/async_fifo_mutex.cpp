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

void AsyncFifoMutex::unlock() {
    locked_ = false;
    // A resumed waiter may queue new waiters or unlock again; the loop reads
    // the state afresh each time, so order holds either way.
    while (!locked_ && !waiters_.empty()) {
        const Waiter next = waiters_.front();
        waiters_.pop_front();
        if (next.exclusive) {
            locked_ = true;
        }
        next.handle.resume();
    }
}

}  // namespace quillory
