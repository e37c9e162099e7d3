/*
 * Checks the order in which runGraphSheetSave calls its callbacks and which of them it skips once
 * the alive flag turns false. A latch holds the write open, so a test can close the sheet between
 * the start and the end of a save. A second coroutine awaits the save and turns its end or
 * exception into flags that the test reads.
 */
#include "latch.h"
#include "test_registry.h"

#include "features/story/presentation/graph_sheet_save.h"

#include <QCoroTask>
#include <QStringList>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::story;

namespace graph_sheet_save_test {

// The latch is held by reference and must outlive the coroutine; a failure is thrown only after
// the release.
QCoro::Task<void> heldWrite(test::Latch& latch, bool fails) {
    co_await latch.wait();
    if (fails) throw std::runtime_error("refused");
}

struct Outcome {
    bool ended = false;
    bool failed = false;
};

// Ended is set on both paths, so a refused write counts as ended too.
QCoro::Task<void> watched(QCoro::Task<void>& saving, Outcome& outcome) {
    try {
        co_await saving;
    } catch (const std::runtime_error&) {
        outcome.failed = true;
    }
    outcome.ended = true;
}

}  // namespace graph_sheet_save_test

class GraphSheetSaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure reaches the awaiting caller in both refused rows, while closing the sheet drops
    // every call after "saving", even "idle".
    void marksTellsAndCloses_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("closedMeanwhile");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("failed");
        QTest::newRow("saved") << false << false << QStringList{"saving", "idle", "done", "close"} << false;
        QTest::newRow("refused: the sheet may save again")
            << true << false << QStringList{"saving", "idle"} << true;
        QTest::newRow("saved after the sheet closed") << false << true << QStringList{"saving"} << false;
        QTest::newRow("refused after the sheet closed") << true << true << QStringList{"saving"} << true;
    }
    void marksTellsAndCloses() {
        QFETCH(bool, fails);
        QFETCH(bool, closedMeanwhile);
        QFETCH(QStringList, calls);
        QFETCH(bool, failed);
        auto alive = std::make_shared<bool>(true);
        QStringList called;
        test::Latch latch;
        GraphSheetSave save{alive, [&called](bool saving) { called << (saving ? "saving" : "idle"); },
                            [&called] { called << "done"; }, [&called] { called << "close"; }};
        QCoro::Task<void> saving =
            runGraphSheetSave(save, [&latch, fails] { return graph_sheet_save_test::heldWrite(latch, fails); });
        graph_sheet_save_test::Outcome outcome;
        QCoro::Task<void> watching = graph_sheet_save_test::watched(saving, outcome);
        // The mark comes while the latch still holds the write.
        QCOMPARE(called, QStringList{"saving"});
        if (closedMeanwhile) *alive = false;
        latch.release();
        // No event loop turn lies between the release and this check, so the save has to finish
        // within the release itself.
        QVERIFY(outcome.ended);
        QCOMPARE(called, calls);
        QCOMPARE(outcome.failed, failed);
    }

    // The flag must be looked at again between done and close: here it is true when done is called
    // and false right after.
    void aDoneCallbackThatClosesTheHostLeavesTheCloseUncalled() {
        auto alive = std::make_shared<bool>(true);
        QStringList called;
        GraphSheetSave save{alive, [](bool) {}, [&called, alive] {
                                called << "done";
                                *alive = false;
                            },
                            [&called] { called << "close"; }};
        // This write never suspends, so the save is over before the watcher starts awaiting it.
        QCoro::Task<void> saving = runGraphSheetSave(save, []() -> QCoro::Task<void> { co_return; });
        graph_sheet_save_test::Outcome outcome;
        QCoro::Task<void> watching = graph_sheet_save_test::watched(saving, outcome);
        QVERIFY(outcome.ended);
        QCOMPARE(called, QStringList{"done"});
    }
};

QUILLORY_TEST_CLASS(GraphSheetSaveTest)
#include "graph_sheet_save_test.moc"
