/*
 * Destroys an AppDatabase while calls on it are still queued, running or waiting, then checks
 * which coroutines came back and which rows reached the disk. A typical test starts calls without
 * awaiting them, wraps them in observers that note their end in shared probes, drops the database
 * and drains the event loop. It then reopens the same path to count rows, so the first database
 * has to be gone by then. Probes are owned jointly by the test and the coroutine, so they can be
 * read even when the coroutine is never resumed.
 */
#include "test_registry.h"

#include "data/database/app_database.h"
#include "data/database/database_error.h"
#include "data/database/live_query.h"
#include "data/database/table_watch.h"
#include "data/database/tables.h"
#include "latch.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace quillory::database;

namespace database_teardown_test {

using quillory::test::Latch;
using quillory::test::run;

const QString kTeardownWorks = QStringLiteral("story_works");

// Keeps the worker busy for a while, so the calls behind it queue up.
const QString kTeardownSlowCount = QStringLiteral(
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400000) SELECT COUNT(*) FROM n");

// A call that threw is finished as well as failed, so `finished` staying false means the coroutine
// never reached its end. The probes named `atLatch` and `bodyEnd` use `finished` alone, as a plain
// flag.
struct TeardownProbe {
    bool finished = false;
    bool failed = false;
};

// Takes task and probe by value so that both live in the coroutine frame; the caller returns while
// the task is still pending.
template <class T>
QCoro::Task<void> teardownObserve(QCoro::Task<T> task, std::shared_ptr<TeardownProbe> probe) {
    try {
        co_await task;
    } catch (...) {
        // The exception stops here, so nobody has to await the observer to learn of a failure.
        probe->failed = true;
    }
    probe->finished = true;
}

// The calls under watch; frames never resumed stay with their probes.
struct TeardownCalls {
    std::vector<std::shared_ptr<TeardownProbe>> probes;
    // These are held but never awaited. A QCoro task starts running when it is called, so storing
    // it is enough to get the call going.
    std::vector<QCoro::Task<void>> observers;

    // Keeps the probes in call order and returns the new one, for tests that look at a single
    // call.
    template <class T>
    std::shared_ptr<TeardownProbe> add(QCoro::Task<T> task) {
        auto probe = std::make_shared<TeardownProbe>();
        probes.push_back(probe);
        observers.push_back(teardownObserve(std::move(task), probe));
        return probe;
    }
    // Counts calls that returned or threw. Observers pushed straight into `observers` bring their
    // own probe and are not counted here.
    int finishedCount() const {
        int count = 0;
        for (const auto& probe : probes) {
            count += probe->finished ? 1 : 0;
        }
        return count;
    }
};

// A database in a folder of its own, opened and migrated by a first statement.
struct TeardownDatabase {
    // Members are destroyed in reverse order, so the database closes before its folder is deleted.
    // `path` needs `dir`, and `db` needs `path`, so the order must stay.
    QTemporaryDir dir;
    QString path = dir.filePath(AppDatabase::fileName());
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(path);

    TeardownDatabase() { run(db->select(QStringLiteral("SELECT 1"))); }
};

StoryWorksCompanion teardownWork(const QString& id) {
    return {.id = id, .title = QStringLiteral("Work ") + id, .createdAt = 1000, .updatedAt = 1000};
}

// Opens a fresh AppDatabase on the file, so the count shows what was committed to disk. The table
// name is put into the text because SQL cannot bind an identifier as a parameter.
qint64 teardownRowCount(const QString& path, const QString& table) {
    AppDatabase db(path);
    const SqlResult result = run(db.select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)));
    db.close();
    return std::get<qint64>(result.rows.at(0).at(0));
}

// Delivers whatever was posted, several rounds deep.
void teardownDrainEvents() {
    // One delivered event may post another, hence the rounds. None of them blocks, so this does
    // not wait for work still running on another thread.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Outside a running event loop processEvents() leaves deleteLater() requests queued, so they
    // are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The body writes, then waits for the latch; `atLatch` tells when it got there.
QCoro::Task<void> teardownAwaitingLatch(AppDatabase& db, Latch& latch, std::shared_ptr<TeardownProbe> atLatch,
                                        std::shared_ptr<TeardownProbe> bodyEnd) {
    // A coroutine lambda reads its captures from the closure object, not from its own frame. As a
    // local of the outer coroutine, `body` stays alive for as long as the transaction is
    // suspended.
    std::function<QCoro::Task<void>(Transaction&)> body = [&db, &latch, atLatch,
                                                           bodyEnd](Transaction& tx) -> QCoro::Task<void> {
        const StoryWorksCompanion inside = teardownWork(QStringLiteral("inside"));
        co_await db.insert(inside, &tx);
        // Set only after the insert came back, so a test that sees it knows of one uncommitted row
        // in an open transaction.
        atLatch->finished = true;
        co_await latch.wait();
        // Touches the probe and not the database, so this line is valid even when the database is
        // already gone.
        bodyEnd->finished = true;
    };
    co_await db.transaction(body);
}

// Leaves the transaction waiting on the worker itself: one row is written, then the slow count
// runs inside the same transaction. `bodyEnd` and the second insert are reached only if the slow
// result resumes the body.
QCoro::Task<void> teardownAwaitingSlowStatement(AppDatabase& db, std::shared_ptr<TeardownProbe> bodyEnd) {
    std::function<QCoro::Task<void>(Transaction&)> body = [&db, bodyEnd](Transaction& tx) -> QCoro::Task<void> {
        const StoryWorksCompanion inside = teardownWork(QStringLiteral("inside"));
        co_await db.insert(inside, &tx);
        const QString slow = kTeardownSlowCount;
        const SqlArgs none;
        co_await db.select(slow, none, &tx);
        bodyEnd->finished = true;
        const StoryWorksCompanion after = teardownWork(QStringLiteral("after"));
        co_await db.insert(after, &tx);
    };
    co_await db.transaction(body);
}

// A caller that gives the database up as soon as its call comes back.
QCoro::Task<void> teardownDestroyAfter(std::unique_ptr<AppDatabase>& holder, QString sql,
                                       std::shared_ptr<TeardownProbe> probe) {
    try {
        co_await holder->select(sql);
    } catch (...) {
        probe->failed = true;
    }
    // Runs inside the very call that resumed this coroutine, so the database is destroyed while
    // the code that delivered the result is still on the stack. `holder` refers to the test's own
    // pointer, which is null afterwards.
    holder.reset();
    probe->finished = true;
}

}  // namespace database_teardown_test

using namespace database_teardown_test;

// Each test works in a temporary folder of its own, so the expected row counts include nothing
// from another test.
class DatabaseTeardownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The statements handed to the worker still run; the coroutines that
    // awaited them are never resumed into the destroyed database.
    void destroyingWithQueuedCallsFinishesThemAndResumesNone() {
        TeardownDatabase opened;
        const QString& path = opened.path;
        std::unique_ptr<AppDatabase>& db = opened.db;

        TeardownCalls calls;
        // Goes first so that everything after it is still queued when the database is destroyed.
        calls.add(db->select(kTeardownSlowCount));
        for (int i = 0; i < 5; ++i) {
            calls.add(db->insert(teardownWork(QString::number(i))));
        }
        TableChanges changes;
        changes.add({kTeardownWorks, ChangeKind::Update});
        calls.add(db->execute(QStringLiteral("UPDATE story_works SET summary = 'x'"), {}, changes));
        calls.add(db->selectRows<StoryWork>());
        calls.add(db->deleteWhere<StoryChapter>(QStringLiteral("id = ?"), sqlArgs(QStringLiteral("none"))));
        // No event loop has run since the calls were made, so all of them must still be pending.
        QCOMPARE(calls.finishedCount(), 0);

        db.reset();
        teardownDrainEvents();
        QCOMPARE(calls.finishedCount(), 0);
        // The five inserts reached the file although none of their callers heard of it. The update
        // and the chapter delete do not change the number of works.
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 5);
    }

    // The worker's statement ends after the database went: the body never
    // goes on, the calls waiting for the transaction never start, and
    // closing the connection rolls the open transaction back.
    void aTransactionCutOffByTheDestructorIsRolledBack() {
        TeardownDatabase opened;
        const QString& path = opened.path;
        std::unique_ptr<AppDatabase>& db = opened.db;

        auto bodyEnd = std::make_shared<TeardownProbe>();
        TeardownCalls calls;
        calls.add(teardownAwaitingSlowStatement(*db, bodyEnd));
        // Carries no transaction, so it has to wait for the open one and is never started.
        calls.add(db->insert(teardownWork(QStringLiteral("outside"))));
        calls.add(db->select(QStringLiteral("SELECT 1")));

        db.reset();
        teardownDrainEvents();
        QVERIFY(!bodyEnd->finished);
        QCOMPARE(calls.finishedCount(), 0);
        // "inside" is rolled back, "after" is never issued and "outside" never starts, which
        // leaves 0 rows.
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 0);
    }

    // A body waiting for something else than the database comes back after
    // the database went; the transaction must not go on into it.
    void aBodyResumedAfterTheDatabaseWentTouchesNothing() {
        TeardownDatabase opened;
        const QString& path = opened.path;
        std::unique_ptr<AppDatabase>& db = opened.db;

        Latch latch;
        auto atLatch = std::make_shared<TeardownProbe>();
        auto bodyEnd = std::make_shared<TeardownProbe>();
        TeardownCalls calls;
        const auto transaction = calls.add(teardownAwaitingLatch(*db, latch, atLatch, bodyEnd));
        // Runs the event loop until the body has written its row and gone on to the latch.
        // Destroying earlier would test a different moment.
        QTRY_VERIFY(atLatch->finished);
        calls.add(db->insert(teardownWork(QStringLiteral("outside"))));

        db.reset();
        // Comes after the reset, so the body is resumed with no database behind it. It reaches its
        // last line, but the surrounding transaction() call never returns.
        latch.release();
        teardownDrainEvents();
        QVERIFY(bodyEnd->finished);
        QVERIFY(!transaction->finished);
        QCOMPARE(calls.finishedCount(), 0);
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 0);
    }

    // The gate opens, the first waiter fails at once and its caller destroys
    // the database while the gate is still handing out turns.
    void aWaiterMayDestroyTheDatabaseWhileTheGateOpens() {
        TeardownDatabase opened;
        const QString& path = opened.path;
        std::unique_ptr<AppDatabase>& db = opened.db;

        Latch latch;
        auto atLatch = std::make_shared<TeardownProbe>();
        auto bodyEnd = std::make_shared<TeardownProbe>();
        TeardownCalls calls;
        const auto transaction = calls.add(teardownAwaitingLatch(*db, latch, atLatch, bodyEnd));
        QTRY_VERIFY(atLatch->finished);
        auto destroyer = std::make_shared<TeardownProbe>();
        // Has to be queued before "later" to be the first waiter. It records its end in
        // `destroyer`, so it bypasses add().
        calls.observers.push_back(teardownDestroyAfter(db, QStringLiteral("SELECT 1"), destroyer));
        const auto later = calls.add(db->insert(teardownWork(QStringLiteral("later"))));

        // Closing while the transaction is still open makes the waiting select fail once its turn
        // comes, instead of running.
        db->close();
        latch.release();
        // No event loop runs between the release and these checks, so the whole chain, from the
        // latch to the destroyed database, must be complete when release() returns.
        QVERIFY(destroyer->finished);
        QVERIFY(destroyer->failed);
        QVERIFY(!db);
        QVERIFY(transaction->finished);
        QVERIFY(transaction->failed);
        teardownDrainEvents();
        // Its turn never came: the waiter ahead of it had already destroyed the database.
        QVERIFY(!later->finished);
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 0);
    }

    // A caller resumed by its result destroys the database while the results
    // of the calls behind it are on their way.
    void aResumedCallerMayDestroyTheDatabase() {
        TeardownDatabase opened;
        const QString& path = opened.path;
        std::unique_ptr<AppDatabase>& db = opened.db;

        auto destroyer = std::make_shared<TeardownProbe>();
        TeardownCalls calls;
        calls.observers.push_back(teardownDestroyAfter(db, kTeardownSlowCount, destroyer));
        for (int i = 0; i < 4; ++i) {
            calls.add(db->insert(teardownWork(QString::number(i))));
        }
        calls.add(db->select(QStringLiteral("SELECT 1")));

        QTRY_VERIFY(destroyer->finished);
        QVERIFY(!destroyer->failed);
        QVERIFY(!db);
        teardownDrainEvents();
        // The four inserts ran on the worker, as the row count shows, but their results must not
        // resume anyone once the database is gone.
        QCOMPARE(calls.finishedCount(), 0);
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 4);
    }

    // Destroys the database before the watch and the live query built on it, with one run of the
    // query still queued between two inserts.
    void liveQueriesAndWatchesOutliveTheDatabase() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        auto db = std::make_unique<AppDatabase>(path);
        // Dangles after the reset. A live query that still called its function then would read
        // freed memory.
        AppDatabase* const raw = db.get();
        TableWatch watch(*db, {kTeardownWorks});
        QSignalSpy spy(&watch, &TableWatch::changed);
        LiveQuery<std::vector<StoryWork>>::Query query = [raw] { return raw->selectRows<StoryWork>(); };
        auto live = std::make_unique<LiveQuery<std::vector<StoryWork>>>(*db, QStringList{kTeardownWorks}, query);
        QTRY_COMPARE(live->completedRuns(), 1);

        run(db->insert(teardownWork(QStringLiteral("first"))));
        TeardownCalls calls;
        calls.add(db->select(kTeardownSlowCount));
        calls.add(db->insert(teardownWork(QStringLiteral("second"))));
        live->refresh();
        calls.add(db->insert(teardownWork(QStringLiteral("third"))));
        // Taken as a baseline because the notice of "first" may or may not have arrived by now;
        // the reset must not add another.
        const qsizetype notified = spy.count();

        db.reset();
        teardownDrainEvents();
        QCOMPARE(watch.database(), nullptr);
        QCOMPARE(spy.count(), notified);
        QCOMPARE(calls.finishedCount(), 0);

        // Nothing runs against the database that is gone.
        QSignalSpy updated(live.get(), &LiveQueryBase::updated);
        live->refresh();
        // The refresh reports at once, without the event loop: one signal, no run under way, and
        // the error kept for the caller.
        QCOMPARE(updated.count(), 1);
        QVERIFY(!live->isRunning());
        QVERIFY(live->error());
        QVERIFY_THROWS_EXCEPTION(DatabaseClosedError, std::rethrow_exception(live->error()));
        live.reset();
        teardownDrainEvents();
        QCOMPARE(teardownRowCount(path, kTeardownWorks), 3);
    }

    // A start that failed: the file cannot be opened and calls are queued.
    void aFailedStartTearsDownCleanly() {
        QTemporaryDir dir;
        // The path is the folder itself, which SQLite cannot open as a database file.
        auto db = std::make_unique<AppDatabase>(dir.path());
        TeardownCalls calls;
        calls.add(db->select(QStringLiteral("SELECT 1")));
        for (int i = 0; i < 4; ++i) {
            calls.add(db->insert(teardownWork(QString::number(i))));
        }
        std::function<QCoro::Task<void>(Transaction&)> body = [&db](Transaction& tx) -> QCoro::Task<void> {
            const StoryWorksCompanion inside = teardownWork(QStringLiteral("t"));
            co_await db->insert(inside, &tx);
        };
        calls.add(db->transaction(body));
        // How many calls have failed by now depends on timing, so the state is recorded instead of
        // assumed.
        std::vector<bool> finishedBefore;
        for (const auto& probe : calls.probes) {
            finishedBefore.push_back(probe->finished);
            // With no usable file a call can only end by failing, so the two flags have to agree.
            QCOMPARE(probe->finished, probe->failed);
        }

        db.reset();
        teardownDrainEvents();
        for (std::size_t i = 0; i < calls.probes.size(); ++i) {
            // Destroying the database must not finish a call that was pending, neither with a
            // result nor with an error.
            QCOMPARE(calls.probes[i]->finished, finishedBefore[i]);
        }
    }
};

QUILLORY_TEST_CLASS(DatabaseTeardownTest)

#include "database_teardown_test.moc"
