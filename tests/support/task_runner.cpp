/*
 * Catches the task's exception inside the coroutine being waited for, so a throwing task still
 * ends the wait, then rethrows it to the caller.
 */
#include "task_runner.h"

#include <exception>

namespace quillory::test::detail {

namespace {

QCoro::Task<bool> catchFailure(QCoro::Task<void> task, std::exception_ptr* error) {
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}

}  // namespace

void runToEnd(QCoro::Task<void> task) {
    std::exception_ptr error;
    // The wait blocks until the wrapper ends, so the pointer to the local error stays valid.
    QCoro::waitFor(catchFailure(std::move(task), &error));
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace quillory::test::detail
