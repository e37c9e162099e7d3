#pragma once
// A task raced against a time limit on an injectable timer: the first to end
// settles it. Past the limit the caller gets a TimeLimitError and the task
// runs on unobserved; its late answer is dropped.
//
//     CheckinStatus status = co_await withTimeLimit(fetch(token), timers, 10s);

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace quillory {

class TimeLimitError : public AppError {
public:
    TimeLimitError() : AppError(QStringLiteral("time_limit"), QStringLiteral("No answer in time.")) {}
};

namespace time_limit_detail {

template <class T>
struct Race {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    SharedCompletion done;
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
};

template <class T>
void settle(const std::shared_ptr<Race<T>>& race, std::optional<T> answer, std::exception_ptr failure) {
    if (race->settled) return;
    race->settled = true;
    race->value = std::move(answer);
    race->error = std::move(failure);
    // Resumed on a later turn, never inside the answer's or the timer's call stack.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [race] { race->done.finish(); }, Qt::QueuedConnection);
}

template <class T>
QCoro::Task<void> observe(QCoro::Task<T> work, std::shared_ptr<Race<T>> race) {
    try {
        T answer = co_await work;
        settle<T>(race, std::move(answer), nullptr);
    } catch (...) {
        settle<T>(race, std::nullopt, std::current_exception());
    }
}

}  // namespace time_limit_detail

template <class T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> work, SingleShotTimer& timers, std::chrono::milliseconds limit) {
    auto race = std::make_shared<time_limit_detail::Race<T>>();
    timers.singleShot(limit, race->timerContext.get(), [race] {
        time_limit_detail::settle<T>(race, std::nullopt, std::make_exception_ptr(TimeLimitError()));
    });
    // Started detached: the limit ends the waiting, never the work.
    [[maybe_unused]] QCoro::Task<void> observing = time_limit_detail::observe<T>(std::move(work), race);
    SharedCompletion::Awaiter settling = race->done.wait();
    co_await settling;
    race->timerContext.reset();
    if (race->error) std::rethrow_exception(race->error);
    T answer = *race->value;
    co_return answer;
}

}  // namespace quillory
