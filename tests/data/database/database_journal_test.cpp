#include "test_registry.h"

#include "database_fixture.h"
#include "data/database/database_worker.h"

#include <QFile>
#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

QString journalModeOf(SqlConnection& connection) {
    return std::get<QString>(connection.query(QStringLiteral("PRAGMA journal_mode;")).rows.at(0).at(0));
}

// The first statement has the id 'w' fixed and leaves its last field empty; the second takes
// workId and names story_works there, which makes its row a required one. With workId "gone" the
// first still changes a row before the second finds none, so a failing batch has a write to undo.
std::vector<AppDatabase::BatchStatement> renameBatch(const QString& workId, const QString& title) {
    std::vector<AppDatabase::BatchStatement> statements;
    statements.push_back({QStringLiteral("UPDATE story_works SET title = ? WHERE id = 'w'"), sqlArgs(title), QString()});
    statements.push_back(
        {QStringLiteral("UPDATE story_works SET updated_at = 5 WHERE id = ?"), sqlArgs(workId), QStringLiteral("story_works")});
    return statements;
}

}  // namespace

class DatabaseJournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Commits go through the write-ahead log; a clean close leaves only the file.
    void theFileIsKeptInTheWriteAheadLog() {
        TempDatabase temp;
        run(temp.db->insert(work(QStringLiteral("w"))));
        QVERIFY(QFile::exists(temp.path + QStringLiteral("-wal")));
        temp.db->close();
        QVERIFY(!QFile::exists(temp.path + QStringLiteral("-wal")));
        // The write-ahead mode is recorded in the file, so it outlasts the close and a new
        // connection finds it.
        SqlConnection connection(temp.path);
        connection.open();
        QCOMPARE(journalModeOf(connection), QStringLiteral("wal"));
        QCOMPARE(std::get<qint64>(connection.query(QStringLiteral("SELECT COUNT(*) FROM story_works")).rows.at(0).at(0)),
                 1);
    }

    // A file system without shared memory refuses the log: the rollback
    // journal stays, said once, and writes still work.
    void aRefusedLogKeepsTheRollbackJournal() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        LazyConnection lazy(path, MigrationStrategy::standard(), nullptr, QByteArrayLiteral("unix-none"));
        // Has to stand before lazy.get(), which opens the file and logs the warning. Qt fails the
        // test when an announced message never comes, so this also checks the wording.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[db] write-ahead log refused, the rollback journal stays: ") + path));
        SqlConnection& connection = lazy.get();
        QVERIFY(!connection.writesAheadLog());
        QCOMPARE(journalModeOf(connection), QStringLiteral("delete"));
        bool ran = false;
        connection.withUnsyncedCommit([&] {
            connection.execute(QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('w', 't', 1, 1)"));
            ran = true;
        });
        QVERIFY(ran);
        // SQLite reports 2 for FULL and 1 for NORMAL.
        QCOMPARE(std::get<qint64>(connection.query(QStringLiteral("PRAGMA synchronous;")).rows.at(0).at(0)), 2);
    }

    // An unsynced commit goes back to synced ones afterwards, also when it failed.
    void anUnsyncedCommitRestoresFullSync() {
        QTemporaryDir dir;
        LazyConnection lazy(dir.filePath(AppDatabase::fileName()), MigrationStrategy::standard());
        SqlConnection& connection = lazy.get();
        QVERIFY(connection.writesAheadLog());
        // No synchronous level is -1, so the later check for 1 also proves that the callback ran.
        qint64 inside = -1;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.withUnsyncedCommit([&] {
            inside = std::get<qint64>(connection.query(QStringLiteral("PRAGMA synchronous;")).rows.at(0).at(0));
            connection.execute(QStringLiteral("SELECT * FROM no_such_table"));
        }));
        QCOMPARE(inside, 1);
        QCOMPARE(std::get<qint64>(connection.query(QStringLiteral("PRAGMA synchronous;")).rows.at(0).at(0)), 2);
    }

    // A batch is one trip and one step: all of it or, when a required row is
    // missing, none of it.
    void aBatchIsAppliedWholeOrNotAtAll() {
        TempDatabase temp;
        run(temp.db->insert(work(QStringLiteral("w"))));
        const qint64 before = temp.db->statementCount();
        const std::vector<qint64> changed = run(temp.db->executeBatch(
            renameBatch(QStringLiteral("w"), QStringLiteral("renamed")), {{QStringLiteral("story_works"), ChangeKind::Update}},
            nullptr, AppDatabase::CommitDurability::unsyncedCommit));
        QCOMPARE(changed, (std::vector<qint64>{1, 1}));
        // The two statements with their savepoint and the sync switch around it.
        QCOMPARE(temp.db->statementCount() - before, 6);

        // Row 'w' gets the title "lost" first, then the id "gone" matches nothing. The read below
        // must still find "renamed" and 5 from the batch before.
        QVERIFY(failureOf<RowNotFoundError>(temp.db->executeBatch(renameBatch(QStringLiteral("gone"), QStringLiteral("lost")),
                                                                  {{QStringLiteral("story_works"), ChangeKind::Update}})));
        const SqlResult title = run(temp.db->select(QStringLiteral("SELECT title, updated_at FROM story_works")));
        QCOMPARE(std::get<QString>(title.rows.at(0).at(0)), QStringLiteral("renamed"));
        QCOMPARE(std::get<qint64>(title.rows.at(0).at(1)), 5);

        // Inside a transaction it joins it and goes with its rollback.
        auto failing = [&](Transaction& tx) -> QCoro::Task<void> {
            // The batch itself succeeds here and the error follows it, so the old title can come
            // back only through the transaction's rollback.
            co_await temp.db->executeBatch(renameBatch(QStringLiteral("w"), QStringLiteral("rolled back")), {}, &tx);
            throw quillory::StateError(QStringLiteral("later step failed"));
        };
        // A coroutine lambda reads its captures from the lambda object, so failing is a local that
        // outlives the transaction.
        QVERIFY(failureOf<quillory::StateError>(temp.db->transaction(failing)));
        const SqlResult kept = run(temp.db->select(QStringLiteral("SELECT title FROM story_works")));
        QCOMPARE(std::get<QString>(kept.rows.at(0).at(0)), QStringLiteral("renamed"));
    }
};

QUILLORY_TEST_CLASS(DatabaseJournalTest)
#include "database_journal_test.moc"
