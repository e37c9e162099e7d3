#pragma once
// Runs a coroutine to its end from a test on a nested event loop.

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace quillory::test {

namespace detail {

template <class T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> capture(QCoro::Task<void> task, std::exception_ptr* error) {
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}

}  // namespace detail

// Waits for a task on a nested event loop and rethrows what it threw
// (QCoro::waitFor alone would wait forever for a task that throws).
template <class T>
T run(QCoro::Task<T> task) {
    std::exception_ptr error;
    auto result = QCoro::waitFor(detail::capture(std::move(task), &error));
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

}  // namespace quillory::test
