/*
 * Checks that bothAwaited finishes only when both of its tasks have ended, and that the first
 * task's failure wins if both fail. Each task waits at its own latch, so the test chooses which
 * ends first and can look at the state in between. A watching coroutine awaits the pair and writes
 * the result to an Outcome. No event loop runs: releasing a latch resumes the waiting coroutines
 * before it returns.
 */
#include "test_registry.h"

#include "core/both_awaited.h"
#include "latch.h"

#include <QCoroTask>
#include <QTest>

#include <stdexcept>

using namespace quillory;

namespace both_awaited_test {

// Ends when its latch opens: with the value, or failing with its name.
QCoro::Task<int> held(test::Latch& latch, int value, bool fails, const char* name, bool& ended) {
    co_await latch.wait();
    // Set before the throw, so a failing task counts as ended too. The latch and the flag are
    // references and must outlive the coroutine.
    ended = true;
    if (fails) throw std::runtime_error(name);
    co_return value;
}

// An empty failure means none was caught. The values stay 0 and 0 unless both tasks answered.
struct Outcome {
    bool done = false;
    QString failure;
    std::pair<int, int> values;
};

QCoro::Task<void> awaitBoth(QCoro::Task<std::pair<int, int>>& both, Outcome& outcome) {
    try {
        outcome.values = co_await both;
    } catch (const std::runtime_error& error) {
        outcome.failure = QString::fromLatin1(error.what());
    }
    // Reached after a result and after a caught failure alike, so done says only that waiting is
    // over.
    outcome.done = true;
}

}  // namespace both_awaited_test

class BothAwaitedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitsForBothThenTellsTheFirstFailure_data() {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::addColumn<bool>("secondEndsFirst");
        QTest::addColumn<QString>("thrown");  // empty: both values came
        QTest::newRow("both answer") << false << false << false << QString();
        QTest::newRow("both answer, the second sooner") << false << false << true << QString();
        QTest::newRow("the first fails") << true << false << false << QStringLiteral("first");
        QTest::newRow("the second fails") << false << true << false << QStringLiteral("second");
        QTest::newRow("the second fails sooner") << false << true << true << QStringLiteral("second");
        // The second fails earlier here, yet "first" is expected: the choice goes by argument
        // order, not by time.
        QTest::newRow("both fail: the first's failure") << true << true << true << QStringLiteral("first");
    }
    void waitsForBothThenTellsTheFirstFailure() {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        QFETCH(bool, secondEndsFirst);
        QFETCH(QString, thrown);
        test::Latch firstLatch;
        test::Latch secondLatch;
        bool firstEnded = false;
        bool secondEnded = false;
        // QCoro tasks start when called, so both are already waiting at their latches when
        // bothAwaited takes them over.
        QCoro::Task<int> first = both_awaited_test::held(firstLatch, 1, firstFails, "first", firstEnded);
        QCoro::Task<int> second = both_awaited_test::held(secondLatch, 2, secondFails, "second", secondEnded);
        QCoro::Task<std::pair<int, int>> both = bothAwaited(std::move(first), std::move(second));
        both_awaited_test::Outcome outcome;
        QCoro::Task<void> watching = both_awaited_test::awaitBoth(both, outcome);
        if (secondEndsFirst) {
            secondLatch.release();
            // One task has ended and the other has not, so nothing may be told yet, even if the
            // ended one failed.
            QVERIFY(!outcome.done);
            firstLatch.release();
        } else {
            firstLatch.release();
            // A failure of the first is told only once the second has ended too.
            QVERIFY(!outcome.done);
            secondLatch.release();
        }
        QVERIFY(outcome.done);
        QVERIFY(firstEnded && secondEnded);
        QCOMPARE(outcome.failure, thrown);
        // After a failure the pair was never assigned, so its values are compared only when none
        // was expected.
        if (thrown.isEmpty()) {
            QCOMPARE(outcome.values.first, 1);
            QCOMPARE(outcome.values.second, 2);
        }
    }
};

QUILLORY_TEST_CLASS(BothAwaitedTest)

#include "both_awaited_test.moc"
