/*
 * Drives a coroutine through a gate so that its failure happens after spawnLogged has returned,
 * then checks that the error text is logged behind the given tag.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"

#include <QCoroTask>
#include <QTest>

#include <coroutine>

using namespace quillory;

namespace quillory::core_test {

// Resumes the coroutine that awaits it when the test says so.
struct Gate {
    std::coroutine_handle<> waiting;
};

struct GateAwaiter {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { gate->waiting = handle; }
    void await_resume() const noexcept {}
};

// Keeps a reference to the gate across the suspension, so the gate must outlive the coroutine.
QCoro::Task<void> failAfter(Gate& gate, bool fail) {
    co_await GateAwaiter{&gate};
    if (fail) throw StateError(QStringLiteral("disk full"));
}

}  // namespace quillory::core_test

class SpawnLoggedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailureIsLoggedWithItsTag_data() {
        QTest::addColumn<bool>("fail");
        QTest::newRow("failure") << true;
        QTest::newRow("success") << false;
    }
    void aFailureIsLoggedWithItsTag() {
        QFETCH(bool, fail);
        core_test::Gate gate;
        spawnLogged(core_test::failAfter(gate, fail), QStringLiteral("[Tag] autosave failed: "));
        // A stored handle proves that the task ran up to its first suspension; resuming a null
        // handle would be undefined.
        QVERIFY(gate.waiting);
        // Must come before the resume; QtTest fails the test if the announced message never
        // arrives.
        if (fail) QTest::ignoreMessage(QtDebugMsg, "[Tag] autosave failed: disk full");
        gate.waiting.resume();
    }
};

QUILLORY_TEST_CLASS(SpawnLoggedTest)
#include "spawn_logged_test.moc"
