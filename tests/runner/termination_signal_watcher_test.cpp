/*
 * Raises real signals in the test process and checks that TerminationSignalWatcher turns them into
 * one callback on the event loop. Signal handlers belong to the whole process, so init saves and
 * resets those of the three signals and cleanup puts them back. A signal that a test raises while
 * its default action is in force and it is not held would end the whole test run, so each test
 * creates a watcher or calls holdUntilWatched first.
 */
#include "test_registry.h"

#include "termination_signal_watcher.h"

#include <QCoreApplication>
#include <QTest>

#include <csignal>

#include <pthread.h>
#include <signal.h>

using namespace quillory::host;

namespace {

using SignalHandler = void (*)(int);

// With a null new action sigaction only reads. The result may also be SIG_DFL or SIG_IGN, which
// are compared like handler addresses.
SignalHandler signalHandlerOf(int signalNumber) {
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

}  // namespace

class TerminationSignalWatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from the defaults, whatever this process inherited (a
    // shell's background job ignores SIGINT), and leaves what it found.
    void init() {
        // The old action is saved before the reset; the other way round, cleanup would restore the
        // default instead of what was inherited.
        for (int i = 0; i < 3; ++i) {
            ::sigaction(kSignals[i], nullptr, &inherited_[i]);
            std::signal(kSignals[i], SIG_DFL);
        }
    }
    void cleanup() {
        for (int i = 0; i < 3; ++i) {
            ::sigaction(kSignals[i], &inherited_[i], nullptr);
        }
    }

    void eachSignalBecomesOneRequestOnTheEventLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void eachSignalBecomesOneRequestOnTheEventLoop() {
        QFETCH(int, signalNumber);
        int requests = 0;
        TerminationSignalWatcher watcher([&requests] { ++requests; });
        QVERIFY(watcher.isWatching());
        // raise returns only after the handler has run on this thread, so the zero below shows
        // that the handler itself does not call back.
        QCOMPARE(::raise(signalNumber), 0);
        // Not from inside the handler: only once the loop reads the pipe.
        QCOMPARE(requests, 0);
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 5000);
        QVERIFY(watcher.hasRequested());
    }

    // Sent before the watcher exists, as during the host's start, the signal
    // waits and then becomes the watcher's request instead of ending the process.
    void aSignalHeldBeforeTheWatcherBecomesItsRequest() {
        // Without this call the raise below would meet SIGTERM's default action, set by init, and
        // end the process.
        TerminationSignalWatcher::holdUntilWatched();
        QCOMPARE(::raise(SIGTERM), 0);
        int requests = 0;
        TerminationSignalWatcher watcher([&requests] { ++requests; });
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 5000);
        // Given a null new set, pthread_sigmask only reports this thread's mask. SIGTERM must be
        // unblocked again, or later ones would stay pending.
        sigset_t blocked;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
        QVERIFY(!sigismember(&blocked, SIGTERM));
    }

    void laterSignalsAreSwallowed() {
        int requests = 0;
        TerminationSignalWatcher watcher([&requests] { ++requests; });
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 5000);
        // The handlers must still be installed after the first request: with the default action
        // either of these signals would end the process.
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(::raise(SIGINT), 0);
        // The bytes are in the pipe already, so one turn of the loop would report them.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(requests, 1);
    }

    void thePreviousHandlersComeBackWhenItGoes() {
        const SignalHandler before[] = {signalHandlerOf(SIGTERM), signalHandlerOf(SIGINT), signalHandlerOf(SIGHUP)};
        {
            // The inner scope destroys the watcher before the handlers are read again.
            TerminationSignalWatcher watcher([] {});
            QVERIFY(signalHandlerOf(SIGTERM) != before[0]);
            QVERIFY(signalHandlerOf(SIGINT) != before[1]);
            QVERIFY(signalHandlerOf(SIGHUP) != before[2]);
        }
        QVERIFY(signalHandlerOf(SIGTERM) == before[0]);
        QVERIFY(signalHandlerOf(SIGINT) == before[1]);
        QVERIFY(signalHandlerOf(SIGHUP) == before[2]);
    }

    void aSignalIgnoredByTheParentStaysIgnored() {
        // Set before the watcher is built, as under nohup, because the watcher decides per signal:
        // SIGHUP is left alone while SIGTERM is still taken over.
        std::signal(SIGHUP, SIG_IGN);
        TerminationSignalWatcher watcher([] {});
        QVERIFY(signalHandlerOf(SIGHUP) == SignalHandler(SIG_IGN));
        QVERIFY(signalHandlerOf(SIGTERM) != SignalHandler(SIG_IGN));
    }

    void onlyOneWatcherHoldsTheHandlers() {
        int first = 0;
        int second = 0;
        TerminationSignalWatcher watcher([&first] { ++first; });
        TerminationSignalWatcher other([&second] { ++second; });
        QVERIFY(watcher.isWatching());
        // The second watcher is built while the first still lives, so it must report that it is
        // not watching and leave the signal to the first.
        QVERIFY(!other.isWatching());
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first, 1, 5000);
        QCOMPARE(second, 0);
    }

private:
    // An index means the same signal here and in inherited_. Both sizes and the loops in init and
    // cleanup use a literal 3, so a further signal needs all of them changed.
    static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction inherited_[3] = {};
};

QUILLORY_TEST_CLASS(TerminationSignalWatcherTest)
#include "termination_signal_watcher_test.moc"
