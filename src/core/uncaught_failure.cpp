/*
 * Passes failures to one process-wide handler, or to qWarning while none is set. spawnReported
 * wraps a task in a coroutine that awaits it and hands whatever it throws to
 * reportUncaughtFailure.
 */
#include "core/uncaught_failure.h"

#include "core/app_error.h"

#include <QDebug>

namespace quillory {
namespace {

UncaughtFailureHandler& installedUncaughtFailureHandler() {
    static UncaughtFailureHandler handler;
    return handler;
}

// Both parameters are taken by value, so the coroutine frame still owns them after spawnReported
// has returned.
QCoro::Task<void> awaitAndReportFailure(QCoro::Task<void> task, QString sourceTag) {
    try {
        co_await task;
    } catch (...) {
        reportUncaughtFailure(std::current_exception(), sourceTag);
    }
}

}  // namespace

void setUncaughtFailureHandler(UncaughtFailureHandler handler) {
    installedUncaughtFailureHandler() = std::move(handler);
}

void reportUncaughtFailure(const std::exception_ptr& error, const QString& sourceTag) {
    if (const UncaughtFailureHandler& handler = installedUncaughtFailureHandler()) {
        handler(error, sourceTag);
        return;
    }
    qWarning().noquote().nospace() << "[" << sourceTag << "] uncaught: " << describeException(error).text;
}

void spawnReported(QCoro::Task<void> task, QString sourceTag) {
    // Tasks start eagerly and the wrapper keeps itself alive until it ends.
    [[maybe_unused]] QCoro::Task<void> running = awaitAndReportFailure(std::move(task), std::move(sourceTag));
}

}  // namespace quillory
