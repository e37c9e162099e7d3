#pragma once
// Two tasks already running side by side, both awaited before a failure
// counts, so neither is left running when the other fails; then the first
// failure in their order is thrown.
//
//     QCoro::Task<Academy> academy = repository->getCommunity(id);
//     QCoro::Task<Snapshot> snapshot = repository->getCommunityPolicySnapshot(id);
//     QCoro::Task<std::pair<Academy, Snapshot>> reading = bothAwaited(std::move(academy), std::move(snapshot));
//     const std::pair<Academy, Snapshot> both = co_await reading;

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace quillory {

template <typename First, typename Second>
QCoro::Task<std::pair<First, Second>> bothAwaited(QCoro::Task<First> first, QCoro::Task<Second> second) {
    std::exception_ptr failure;
    std::optional<First> one;
    std::optional<Second> two;
    try {
        one = co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        two = co_await second;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    std::pair<First, Second> both(std::move(*one), std::move(*two));
    co_return both;
}

}  // namespace quillory
