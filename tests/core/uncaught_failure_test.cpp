/*
 * Checks where an exception from a detached coroutine ends up: with the installed handler, or as a
 * console warning when there is none. The handler is shared by the whole process, so the first
 * test removes its own before it ends.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"

#include <QCoroTask>
#include <QTest>

#include <coroutine>

using namespace quillory;

namespace quillory::uncaught_test {

// Resumes the coroutine that awaits it when the test says so.
struct HeldStep {
    std::coroutine_handle<> waiting;
};

// Awaiters may be copied by the task, so this one points at its step.
struct HeldStepAwaiter {
    HeldStep* step;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { step->waiting = handle; }
    void await_resume() const noexcept {}
};

// Suspends first, so that the throw happens after the caller has let go of the task.
QCoro::Task<void> failAfterStep(HeldStep& step) {
    co_await HeldStepAwaiter{&step};
    throw StateError(QStringLiteral("disk full"));
}

}  // namespace quillory::uncaught_test

class UncaughtFailureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDetachedFailureReachesTheInstalledHandler() {
        QStringList reported;
        setUncaughtFailureHandler([&reported](const std::exception_ptr& error, const QString& tag) {
            reported << tag + QStringLiteral(": ") + describeException(error).text;
        });
        uncaught_test::HeldStep step;
        spawnReported(uncaught_test::failAfterStep(step), QStringLiteral("work-list"));
        // The task is still suspended here, so a report at this point could not come from its
        // failure.
        QVERIFY(reported.isEmpty());
        step.waiting.resume();
        QCOMPARE(reported, QStringList{QStringLiteral("work-list: disk full")});
        // The handler refers to the local list and must not outlive it; the next test also relies
        // on none being installed.
        setUncaughtFailureHandler({});
    }

    void withoutHandlerTheConsoleGetsIt() {
        // Registered before the call, as the warning is written during it.
        QTest::ignoreMessage(QtWarningMsg, "[menu] uncaught: disk full");
        reportUncaughtFailure(std::make_exception_ptr(StateError(QStringLiteral("disk full"))), QStringLiteral("menu"));
    }
};

QUILLORY_TEST_CLASS(UncaughtFailureTest)
#include "uncaught_failure_test.moc"
