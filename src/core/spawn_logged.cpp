#include "core/spawn_logged.h"

#include "core/app_error.h"

#include <QDebug>

#include <exception>

namespace quillory {
namespace {

QCoro::Task<void> awaitAndLogFailure(QCoro::Task<void> task, QString tag) {
    try {
        co_await task;
    } catch (...) {
        const ExceptionDescription failure = describeException(std::current_exception());
        qDebug().noquote().nospace() << tag << failure.text;
    }
}

}  // namespace

void spawnLogged(QCoro::Task<void> task, QString tag) {
    // Tasks start eagerly and the wrapper keeps itself alive until it ends.
    [[maybe_unused]] QCoro::Task<void> running = awaitAndLogFailure(std::move(task), std::move(tag));
}

}  // namespace quillory
