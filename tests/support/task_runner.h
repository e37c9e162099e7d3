#pragma once
// Runs a coroutine to its end from a test on a nested event loop.

#include <QCoroTask>

#include <optional>
#include <type_traits>

namespace quillory::test {

namespace detail {

// Waits for a task on a nested event loop and rethrows what it threw
// (QCoro::waitFor alone would wait forever for a task that throws). Defined
// once in the support library, so a suite compiles the waiting and catching
// coroutines once in all, not once for every result type it runs.
void runToEnd(QCoro::Task<void> task);

template <class T>
QCoro::Task<void> keepResult(QCoro::Task<T> task, std::optional<T>* result) {
    T value = co_await task;
    result->emplace(std::move(value));
}

}  // namespace detail

template <class T>
T run(QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        detail::runToEnd(std::move(task));
    } else {
        std::optional<T> result;
        detail::runToEnd(detail::keepResult(std::move(task), &result));
        return std::move(*result);
    }
}

}  // namespace quillory::test
