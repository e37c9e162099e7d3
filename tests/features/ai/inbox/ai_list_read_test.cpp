/*
 * Drives AiListRead through reads that stay pending until the test ends them, so overtaking,
 * failure and closing can each be played in a chosen order. Starting a read puts a suspended
 * coroutine into HeldReads; answering or refusing it by index releases its latch, and the result
 * reaches the page through the callback given at the start. The tests then check the page's rows
 * and takes against the read's loading flag and failure text. The last test builds the widget that
 * stands in for the list while it loads or after it failed.
 */
#include "test_registry.h"

#include "latch.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/ai/presentation/ai_list_read.h"
#include "shared/controls/app_busy_indicator.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>

using namespace quillory;
using ai::AiListRead;

namespace ai_list_read_test {

// Reads that each wait until the test answers or refuses them, by their place in the order started.
struct HeldReads {
    struct Read {
        test::Latch latch;
        std::optional<QStringList> rows;
    };

    // QCoro tasks start at once, so a call has its coroutine waiting at the latch before it
    // returns, and a read's index is the number of calls made before it.
    QCoro::Task<QStringList> next() {
        auto read = std::make_shared<Read>();
        reads.push_back(read);
        return wait(read);
    }
    // Static and given the shared pointer by value: the coroutine frame keeps its Read alive on
    // its own and needs nothing of HeldReads after the start.
    static QCoro::Task<QStringList> wait(std::shared_ptr<Read> read) {
        co_await read->latch.wait();
        if (!read->rows) throw AppError(QStringLiteral("read_failed"), QStringLiteral("the store is locked"));
        co_return *read->rows;
    }
    // The rows go in before the release, because the waiter tells an answer from a refusal by
    // whether they are set when it resumes.
    void answer(int index, QStringList rows) {
        reads.at(index)->rows = std::move(rows);
        reads.at(index)->latch.release();
    }
    void refuse(int index) { reads.at(index)->latch.release(); }

    std::deque<std::shared_ptr<Read>> reads;
};

// A page's side of the read: what it took, how often, and whether what the read ran on still lives.
struct ReadingPage {
    HeldReads held;
    // Held by pointer so that a test can end the read's life while the page's rows and count stay
    // to be looked at.
    std::unique_ptr<AiListRead> read = std::make_unique<AiListRead>(nullptr);
    QStringList rows{QStringLiteral("old")};
    int takes = 0;

    void start(const std::shared_ptr<const void>& runsOn) {
        read->start(runsOn, held.next(), [this](QStringList taken) {
            rows = std::move(taken);
            ++takes;
        });
    }
};

}  // namespace ai_list_read_test

using namespace ai_list_read_test;

class AiListReadTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: how many reads start, how each ends (in the order they end), and what the page holds after.
    void theLatestReadAloneIsTaken_data() {
        QTest::addColumn<int>("started");
        // Per ending: the read's index and its rows; no rows refuses it.
        QTest::addColumn<QList<int>>("endOrder");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("takes");

        QTest::newRow("answered") << 1 << QList<int>{0} << QList<bool>{true} << QStringList{QStringLiteral("r0")}
                                  << QString() << 1;
        // A failed read leaves no rows standing beside its failure.
        QTest::newRow("refused") << 1 << QList<int>{0} << QList<bool>{false} << QStringList{}
                                 << QStringLiteral("the store is locked") << 1;
        // Read 1 ends first and gives r1; read 0 ends after it and must change nothing, which
        // leaves one take.
        QTest::newRow("overtaken, the older ends last")
            << 2 << QList<int>{1, 0} << QList<bool>{true, true} << QStringList{QStringLiteral("r1")} << QString() << 1;
        QTest::newRow("overtaken, the older ends first")
            << 2 << QList<int>{0, 1} << QList<bool>{true, true} << QStringList{QStringLiteral("r1")} << QString() << 1;
        QTest::newRow("an overtaken failure is not shown")
            << 2 << QList<int>{1, 0} << QList<bool>{true, false} << QStringList{QStringLiteral("r1")} << QString() << 1;
        QTest::newRow("an overtaken failure ending first is not shown")
            << 2 << QList<int>{0, 1} << QList<bool>{false, true} << QStringList{QStringLiteral("r1")} << QString() << 1;
    }
    void theLatestReadAloneIsTaken() {
        QFETCH(int, started);
        QFETCH(QList<int>, endOrder);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, rows);
        QFETCH(QString, failure);
        QFETCH(int, takes);

        ReadingPage page;
        QSignalSpy ended(page.read.get(), &AiListRead::ended);
        for (int i = 0; i < started; ++i) page.start(nullptr);
        QVERIFY(page.read->isLoading());
        for (int i = 0; i < endOrder.size(); ++i) {
            const int index = endOrder.at(i);
            if (answers.at(i)) {
                page.held.answer(index, {QStringLiteral("r%1").arg(index)});
            } else {
                page.held.refuse(index);
            }
        }
        // No event loop turns between the endings and these checks, so an ending has to reach the
        // page before answer or refuse returns.
        QCOMPARE(page.rows, rows);
        QCOMPARE(page.takes, takes);
        // One signal for the whole row, even with two reads started.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!page.read->isLoading());
        QCOMPARE(page.read->failure().value_or(QString()), failure);
    }

    // The test gives up its own pointer to the service, so the weak pointer then tells whether the
    // read still holds it: it must after the AiListRead is gone, and must not once the held read
    // has ended.
    void aReadEndingAfterThePageClosedTakesNothing() {
        ReadingPage page;
        auto service = std::make_shared<int>(7);
        const std::weak_ptr<int> watched = service;
        page.start(service);
        service.reset();
        // What the read runs on outlives the page until the read ends.
        QVERIFY(!watched.expired());
        page.read.reset();
        QVERIFY(!watched.expired());
        page.held.answer(0, {QStringLiteral("late")});
        QCOMPARE(page.takes, 0);
        QCOMPARE(page.rows, QStringList{QStringLiteral("old")});
        QVERIFY(watched.expired());
    }

    void loadedWaitsForTheReadInProgress() {
        ReadingPage page;
        // None runs: at once.
        test::run(page.read->loaded());
        page.start(nullptr);
        bool done = false;
        // Pointer and flag come as parameters because a coroutine copies those into its frame,
        // while captures would stay in the lambda object.
        auto waiting = [](AiListRead* read, bool* flag) -> QCoro::Task<void> {
            QCoro::Task<void> loaded = read->loaded();
            co_await loaded;
            *flag = true;
        };
        QCoro::Task<void> task = waiting(page.read.get(), &done);
        // An overtaken read ending does not end the wait.
        page.start(nullptr);
        page.held.answer(0, {QStringLiteral("r0")});
        // Gives a wait that ended too early its chance to resume and set the flag.
        QCoreApplication::processEvents();
        QVERIFY(!done);
        // A failed latest read ends the wait normally; an exception out of loaded would leave the
        // flag unset.
        page.held.refuse(1);
        QTRY_VERIFY(done);
        QCOMPARE(page.read->failure().value_or(QString()), QStringLiteral("the store is locked"));
    }

    void theStateBodyFollowsTheRead_data() {
        QTest::addColumn<int>("ending");  // 0 still running, 1 answered, 2 refused
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<QString>("failure");
        QTest::newRow("loading") << 0 << true << QString();
        QTest::newRow("answered") << 1 << false << QString();
        QTest::newRow("refused") << 2 << false << QStringLiteral("the store is locked");
    }
    void theStateBodyFollowsTheRead() {
        QFETCH(int, ending);
        QFETCH(bool, spinner);
        QFETCH(QString, failure);

        ReadingPage page;
        page.start(nullptr);
        if (ending == 1) page.held.answer(0, {QStringLiteral("r0")});
        if (ending == 2) page.held.refuse(0);
        // The caller owns what comes back: null once the rows are there, otherwise a spinner or a
        // label with the failure under the given object name.
        std::unique_ptr<QWidget> body(ai::listReadStateBody(*page.read, "test-read-error"));
        if (ending == 1) {
            QVERIFY(body == nullptr);
            return;
        }
        QVERIFY(body != nullptr);
        QCOMPARE(body->findChild<controls::AppBusyIndicator*>() != nullptr, spinner);
        auto* label = body->findChild<QLabel*>(QStringLiteral("test-read-error"));
        QCOMPARE(label != nullptr, !failure.isEmpty());
        if (label != nullptr) {
            QCOMPARE(label->text(), failure);
            // Plain text keeps markup inside a failure message from being rendered.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
};

QUILLORY_TEST_CLASS(AiListReadTest)
#include "ai_list_read_test.moc"
