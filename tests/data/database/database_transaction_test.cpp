/*
 * Checks the order, isolation, rollback and change notices of AppDatabase transactions. The
 * coroutines at the top start the calls and report into logs, counters and latches that belong to
 * the test; they hold these by reference, so the test's locals must outlive the tasks. A call
 * joins a transaction only through the Transaction pointer it is given. Left out inside a body,
 * the call would wait for the transaction that is itself waiting for the body. Tests that expect
 * no further notice call fence() before they count.
 */
#include "test_registry.h"

#include "database_fixture.h"
#include "held_database.h"

#include "data/database/live_query.h"
#include "data/database/table_watch.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

const QString kWorks = QStringLiteral("story_works");
const QString kChapters = QStringLiteral("story_chapters");
const QString kCards = QStringLiteral("story_chapter_cards");
const QString kSettings = QStringLiteral("app_settings_entries");

// `table` is taken by value so that it lives in the frame across the await. With `tx` null the
// count is an outside statement and waits for an open transaction; with a pointer it also sees
// that transaction's uncommitted rows.
QCoro::Task<qint64> countIn(AppDatabase& db, QString table, Transaction* tx = nullptr) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
    const SqlResult result = co_await db.select(sql, {}, tx);
    co_return std::get<qint64>(result.rows.at(0).at(0));
}

// The log line is added after the await, so the log shows the order of completion, not the order
// of the calls.
QCoro::Task<void> insertLogged(AppDatabase& db, int index, QStringList& log) {
    co_await db.insert(work(QString::number(index)));
    log << QStringLiteral("%1 insert").arg(index);
}

// Logs the number it saw, which tells how many inserts had run before this count.
QCoro::Task<void> countLogged(AppDatabase& db, int index, QStringList& log) {
    const qint64 count = co_await countIn(db, kWorks);
    log << QStringLiteral("%1 count %2").arg(index).arg(count);
}

// Stays open between its first insert and the latch, so a test can start other calls in that gap.
// Once released it writes a second row through a nested transaction, counts both and commits.
QCoro::Task<void> holdTransaction(AppDatabase& db, Latch& latch, QStringList& log) {
    // The closure is a temporary, but it lives until the whole co_await expression ends, so its
    // captures stay valid while the body is suspended.
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        co_await db.insert(work(QStringLiteral("w1")), &tx);
        log << QStringLiteral("tx insert");
        co_await latch.wait();
        // Passing `&tx` lets the nested call join. Without it the call would queue behind the
        // outer transaction, which could then never end.
        co_await db.transaction(
            [&](Transaction& inner) -> QCoro::Task<void> {
                co_await db.insert(work(QStringLiteral("w2")), &inner);
                log << QStringLiteral("nested insert");
            },
            &tx);
        // Gives 2: "w1" and the nested "w2", neither of them committed yet.
        const qint64 inside = co_await countIn(db, kWorks, &tx);
        log << QStringLiteral("tx count %1").arg(inside);
    });
    log << QStringLiteral("committed");
}

// Passes no transaction, so the count can run only after the open one has ended.
QCoro::Task<void> outsideCount(AppDatabase& db, QStringList& log) {
    const qint64 count = co_await countIn(db, kWorks);
    log << QStringLiteral("outside count %1").arg(count);
}

// Each case writes inside a transaction and fails in its own way.
QCoro::Task<void> failingTransaction(AppDatabase& db, QString how) {
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        co_await db.insert(work(QStringLiteral("w1")), &tx);
        // `how` is the data tag of the test row, so the strings here and there must match exactly.
        // An unknown tag takes no branch, and the transaction would commit.
        if (how == QLatin1String("nested failure caught by the body")) {
            try {
                co_await db.transaction(
                    [&](Transaction& inner) -> QCoro::Task<void> {
                        co_await db.insert(chapter(QStringLiteral("c1"), QStringLiteral("w1")), &inner);
                        throw std::runtime_error("nested step failed");
                    },
                    &tx);
            } catch (const std::runtime_error&) {
            }
            // The body has swallowed the nested error and writes on as if all were well. The test
            // still expects the error at the outer call and no row left, not even this one.
            co_await db.insert(work(QStringLiteral("w2")), &tx);
        } else if (how == QLatin1String("body throws")) {
            throw std::runtime_error("body failed");
        } else if (how == QLatin1String("sql error")) {
            // The same id a second time, which the database refuses.
            co_await db.insert(work(QStringLiteral("w1")), &tx);
        } else if (how == QLatin1String("invalid data caught by the body")) {
            try {
                // Has no title. The insert throws InvalidDataError and the body catches it, yet
                // the outer call must still fail.
                const StoryChaptersCompanion untitled{.id = QStringLiteral("c1"),
                                                      .workId = QStringLiteral("w1"),
                                                      .sortOrder = 0,
                                                      .createdAt = 1,
                                                      .updatedAt = 1};
                co_await db.insert(untitled, &tx);
            } catch (const InvalidDataError&) {
            }
        }
    });
}

// Makes two writes in one transaction and notes how many notices have arrived before the commit.
QCoro::Task<void> writeTwiceInTransaction(AppDatabase& db, QSignalSpy& spy, int& seenInside) {
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        co_await db.insert(work(QStringLiteral("w1")), &tx);
        const StoryWorksCompanion summary{.summary = QStringLiteral("s")};
        co_await db.update(summary, QStringLiteral("id = ?"), sqlArgs(QStringLiteral("w1")), &tx);
        // One more round trip through the worker, which gives a notice sent too early the time to
        // arrive before `seenInside` is read.
        co_await countIn(db, kWorks, &tx);
        seenInside = static_cast<int>(spy.count());
    });
}

// The body's result passes out through transaction() to the caller, here the count of 1 taken
// inside.
QCoro::Task<qint64> yieldsAValue(AppDatabase& db) {
    co_return co_await db.transaction([&](Transaction& tx) -> QCoro::Task<qint64> {
        co_await db.insert(work(QStringLiteral("w1")), &tx);
        co_return co_await countIn(db, kWorks, &tx);
    });
}

// Writes nothing, so it only makes other calls wait until the latch opens.
QCoro::Task<void> holdGate(AppDatabase& db, Latch& latch) {
    co_await db.transaction([&](Transaction&) -> QCoro::Task<void> { co_await latch.wait(); });
}

// Five rows but a single commit, so a watcher should see one change.
QCoro::Task<void> insertFive(AppDatabase& db) {
    co_await db.transaction([&](Transaction& tx) -> QCoro::Task<void> {
        for (int i = 0; i < 5; ++i) {
            co_await db.insert(work(QString::number(i)), &tx);
        }
    });
}

// Waits until every notification sent so far has been delivered: a write to
// the settings table is announced after everything before it.
void fence(AppDatabase& db) {
    // Counts on across calls, so each fence writes a new value under the same key.
    static int round = 0;
    TableWatch settings(db, {kSettings});
    QSignalSpy spy(&settings, &TableWatch::changed);
    run(db.upsert(AppSettingsEntriesCompanion{
        .key = QStringLiteral("test.fence"), .valueJson = QString::number(++round), .updatedAt = 1}));
    // wait() counts only signals that come after it is called, so the notice has to be delivered
    // after run() has returned. On failure QVERIFY leaves this function only, and the calling test
    // goes on.
    QVERIFY(spy.wait());
}

}  // namespace

// Each test creates its TempDatabase ahead of the watches, queries and tasks that refer to it, so
// those are destroyed first.
class DatabaseTransactionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts forty calls without waiting for any of them; even numbers insert a work and odd ones
    // count the works.
    void statementsCompleteInCallOrder() {
        TempDatabase temp;
        QStringList log;
        std::vector<QCoro::Task<void>> tasks;
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            if (i % 2 == 0) {
                tasks.push_back(insertLogged(*temp.db, i, log));
                expected << QStringLiteral("%1 insert").arg(i);
            } else {
                tasks.push_back(countLogged(*temp.db, i, log));
                // At i = 5 the inserts 0, 2 and 4 have run, and (5 + 1) / 2 gives 3. A count that
                // overtook an insert, or fell behind one, would log another number.
                expected << QStringLiteral("%1 count %2").arg(i).arg((i + 1) / 2);
            }
        }
        // Awaiting in call order only makes sure that all are done; it cannot hide a wrong order,
        // since each task logs at its own completion.
        for (QCoro::Task<void>& task : tasks) {
            run(std::move(task));
        }
        QCOMPARE(log, expected);
    }

    void anOutsideStatementWaitsForTheTransactionAndANestedCallJoins() {
        TempDatabase temp;
        QStringList log;
        Latch latch;
        QCoro::Task<void> transaction = holdTransaction(*temp.db, latch, log);
        // Waits until the body stands at the latch, so the outside count is certainly called while
        // the transaction is open.
        QTRY_COMPARE(log, QStringList{QStringLiteral("tx insert")});
        QCoro::Task<void> outside = outsideCount(*temp.db, log);
        latch.release();
        run(std::move(transaction));
        run(std::move(outside));
        // The outside statement ran after the commit (it may finish before
        // the transaction's caller goes on, so "committed" can come last).
        QCOMPARE(log.mid(0, 3), (QStringList{QStringLiteral("tx insert"), QStringLiteral("nested insert"),
                                             QStringLiteral("tx count 2")}));
        QCOMPARE(log.size(), 5);
        QVERIFY(log.mid(3).contains(QStringLiteral("committed")));
        QVERIFY(log.mid(3).contains(QStringLiteral("outside count 2")));
    }

    // A test may let go of its hold before the held transaction has begun
    // (a busy worker): the hold must not leave the database waiting on it.
    void aHoldGoneBeforeItsTransactionBeganLetsTheDatabaseGo() {
        TempDatabase temp;
        quillory::test::HeldDatabase first(*temp.db);
        // Queued behind the first hold, so its transaction cannot have begun when it is destroyed
        // on the next line.
        auto second = std::make_unique<quillory::test::HeldDatabase>(*temp.db);
        second.reset();
        first.release();
        // Would never come back if the destroyed hold still kept the database waiting.
        QCOMPARE(run(countIn(*temp.db, kWorks)), 0);
    }

    void aTransactionYieldsItsBodysValue() {
        TempDatabase temp;
        QCOMPARE(run(yieldsAValue(*temp.db)), 1);
    }

    // The row name also selects the failure in failingTransaction(). An empty code means that a
    // plain std::runtime_error is expected in place of a DatabaseError.
    void aFailureAnywhereRollsEverythingBack_data() {
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("nested failure caught by the body") << QString();
        QTest::newRow("body throws") << QString();
        QTest::newRow("sql error") << QStringLiteral("sql_error");
        QTest::newRow("invalid data caught by the body") << QStringLiteral("invalid_data");
    }

    void aFailureAnywhereRollsEverythingBack() {
        QFETCH(QString, errorCode);
        TempDatabase temp;
        TableWatch works(*temp.db, {kWorks, kChapters});
        QSignalSpy spy(&works, &TableWatch::changed);
        const QString how = QString::fromLatin1(QTest::currentDataTag());
        if (errorCode.isEmpty()) {
            QVERIFY(failureOf<std::runtime_error>(failingTransaction(*temp.db, how)));
        } else {
            const auto error = failureOf<DatabaseError>(failingTransaction(*temp.db, how));
            QVERIFY(error.has_value());
            QCOMPARE(error->code(), errorCode);
        }
        // Each case had inserted "w1" before it failed, so 0 rows shows that the earlier write was
        // undone too.
        QCOMPARE(countRows(*temp.db, kWorks), 0);
        QCOMPARE(countRows(*temp.db, kChapters), 0);
        // Without the fence, a count of 0 could just mean that a notice was still on its way.
        fence(*temp.db);
        QCOMPARE(spy.count(), 0);
        // The database is usable afterwards.
        run(temp.db->insert(work(QStringLiteral("after"))));
        QCOMPARE(countRows(*temp.db, kWorks), 1);
    }

    void notificationsArriveAfterCommit() {
        TempDatabase temp;
        TableWatch works(*temp.db, {kWorks});
        TableWatch chapters(*temp.db, {kChapters});
        QSignalSpy spy(&works, &TableWatch::changed);
        QSignalSpy chapterSpy(&chapters, &TableWatch::changed);
        // Starts at -1 so that a body that never ran is not mistaken for one that saw no notice.
        int seenInside = -1;
        run(writeTwiceInTransaction(*temp.db, spy, seenInside));
        QCOMPARE(seenInside, 0);
        // Two writes in one commit arrive as one signal carrying both kinds of change, and the
        // table is listed once.
        QTRY_COMPARE(spy.count(), 1);
        const auto changes = spy.at(0).at(0).value<TableChanges>();
        QVERIFY(changes.contains({kWorks, ChangeKind::Insert}));
        QVERIFY(changes.contains({kWorks, ChangeKind::Update}));
        QCOMPARE(changes.tables(), QStringList{kWorks});
        fence(*temp.db);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(chapterSpy.count(), 0);
    }

    // Only the chapter is deleted by a statement; its card goes along, and the watchers of the
    // card table must hear of it.
    void deletingAChapterRemovesItsCardAndWakesCardWatchers() {
        TempDatabase temp;
        AppDatabase& db = *temp.db;
        run(db.insert(work(QStringLiteral("w"))));
        run(db.insertAll(
            std::vector<StoryChaptersCompanion>{chapter(QStringLiteral("c1"), QStringLiteral("w"), 0),
                                                chapter(QStringLiteral("c2"), QStringLiteral("w"), 1)}));
        run(db.upsert(card(QStringLiteral("c1"), QStringLiteral("w"))));
        run(db.upsert(card(QStringLiteral("c2"), QStringLiteral("w"))));
        // Lets the notices of the setup pass before the watches below exist, so their counts start
        // from zero.
        fence(db);

        TableWatch cards(db, {kCards});
        QSignalSpy cardSpy(&cards, &TableWatch::changed);
        TableWatch chapters(db, {kChapters});
        QSignalSpy chapterSpy(&chapters, &TableWatch::changed);
        LiveQuery<qint64> cardCount(db, {kCards}, [&db] { return countIn(db, kCards); });
        // The first run has to be over before anything changes; it sees the two cards and serves
        // as the baseline.
        QTRY_COMPARE(cardCount.completedRuns(), 1);
        QCOMPARE(cardCount.value(), std::optional<qint64>(2));

        run(db.insert(chapter(QStringLiteral("c3"), QStringLiteral("w"), 2)));
        run(db.update(StoryChaptersCompanion{.title = QStringLiteral("Renamed")}, QStringLiteral("id = ?"),
                      {QStringLiteral("c2")}));
        QTRY_COMPARE(chapterSpy.count(), 1);
        fence(db);
        // Inserting and renaming chapters touches no card, so neither the watch nor the live query
        // may react.
        QCOMPARE(cardSpy.count(), 0);
        QCOMPARE(cardCount.completedRuns(), 1);

        QCOMPARE(run(db.deleteWhere<StoryChapter>(QStringLiteral("id = ?"), {QStringLiteral("c1")})), 1);
        QTRY_COMPARE(cardSpy.count(), 1);
        QVERIFY(cardSpy.at(0).at(0).value<TableChanges>().contains({kCards, ChangeKind::Delete}));
        QTRY_COMPARE(cardCount.value(), std::optional<qint64>(1));
        const std::vector<StoryChapterCard> left = run(db.selectRows<StoryChapterCard>());
        QCOMPARE(left.size(), 1U);
        QCOMPARE(left.front().chapterId, QStringLiteral("c2"));
        QCOMPARE(countRows(db, kChapters), 2);
    }

    // Deleting a work neither fails nor takes its chapters along: one work is removed, and the
    // chapter stays with a `workId` that no longer matches any row.
    void deletingAWorkThatOthersNameSucceeds() {
        TempDatabase temp;
        run(temp.db->insert(work(QStringLiteral("w"))));
        run(temp.db->insert(chapter(QStringLiteral("c1"), QStringLiteral("w"))));
        QCOMPARE(run(temp.db->deleteWhere<StoryWork>(QStringLiteral("id = ?"), {QStringLiteral("w")})), 1);
        QCOMPARE(countRows(*temp.db, kChapters), 1);
    }

    void aLiveQueryCoalescesChangesThatArriveDuringARun() {
        TempDatabase temp;
        AppDatabase& db = *temp.db;
        // A transaction holds the first run back, so the refreshes meet a run under way.
        Latch latch;
        QCoro::Task<void> holder = holdGate(db, latch);
        LiveQuery<qint64> works(db, {kWorks}, [&db] { return countIn(db, kWorks); });
        // The query starts its first run on construction, and the held gate keeps that run from
        // finishing.
        QVERIFY(works.isRunning());
        works.refresh();
        works.refresh();
        works.refresh();
        latch.release();
        run(std::move(holder));
        // Three refreshes during a run are merged into one: the first run and a single re-run make
        // 2.
        QTRY_COMPARE(works.completedRuns(), 2);
        fence(db);
        QCOMPARE(works.completedRuns(), 2);

        // One commit of many rows is one re-run.
        run(insertFive(db));
        QTRY_COMPARE(works.value(), std::optional<qint64>(5));
        fence(db);
        // The fence gives a surplus run time to show up; the commit of five rows adds exactly one
        // to the 2 from before.
        QCOMPARE(works.completedRuns(), 3);
        QVERIFY(!works.error());
    }
};

QUILLORY_TEST_CLASS(DatabaseTransactionTest)
#include "database_transaction_test.moc"
