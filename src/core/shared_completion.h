#pragma once
// The end of one piece of work that any number of coroutines await: each
// waiter resumes when it finishes and sees its failure, if any.
//
//     auto done = std::make_shared<SharedCompletion>();
//     ... done->finish(error);
//     co_await done->wait();   // rethrows the failure

#include <coroutine>
#include <exception>
#include <vector>

namespace quillory {

class SharedCompletion {
public:
    class Awaiter {
    public:
        explicit Awaiter(SharedCompletion& completion) : completion_(completion) {}
        bool await_ready() const noexcept { return completion_.done_; }
        void await_suspend(std::coroutine_handle<> handle) { completion_.waiting_.push_back(handle); }
        void await_resume() const {
            if (completion_.error_) std::rethrow_exception(completion_.error_);
        }

    private:
        SharedCompletion& completion_;
    };

    bool isDone() const { return done_; }
    // Resumes the waiters in the order they came.
    void finish(std::exception_ptr error = nullptr);
    [[nodiscard]] Awaiter wait() { return Awaiter(*this); }

private:
    bool done_ = false;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiting_;
};

}  // namespace quillory
