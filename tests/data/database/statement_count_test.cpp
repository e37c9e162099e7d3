/*
 * Pins down how many SQL statements each kind of database call costs, by reading statementCount
 * before and after it. The checks build on one another in one database, so their order matters:
 * the first insert absorbs the cost of opening, and the final delete needs the chapter inserted
 * earlier.
 */
#include "test_registry.h"

#include "database_fixture.h"

#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

class StatementCountTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyStatementIsCounted() {
        TempDatabase temp;
        AppDatabase& db = *temp.db;
        QCOMPARE(db.statementCount(), 0);
        // The first statement brings the version check with it.
        run(db.insert(work(QStringLiteral("w"))));
        QVERIFY(db.statementCount() > 1);

        qint64 before = db.statementCount();
        run(db.selectRows<StoryWork>());
        QCOMPARE(db.statementCount() - before, 1);

        before = db.statementCount();
        // A coroutine lambda's captures live in the lambda object, so it must outlive the run.
        auto one = [&db](Transaction& tx) -> QCoro::Task<void> {
            co_await db.insert(chapter(QStringLiteral("c1"), QStringLiteral("w")), &tx);
        };
        run(db.transaction(one));
        QCOMPARE(db.statementCount() - before, 3);  // BEGIN, INSERT, COMMIT

        before = db.statementCount();
        std::vector<StoryChaptersCompanion> two{chapter(QStringLiteral("c2"), QStringLiteral("w")),
                                                chapter(QStringLiteral("c3"), QStringLiteral("w"))};
        run(db.insertAll(std::move(two)));
        // Two inserts, plus the savepoint's start and release.
        QCOMPARE(db.statementCount() - before, 4);  // within a savepoint

        before = db.statementCount();
        run(db.deleteWhere<StoryChapter>(QStringLiteral("id = ?"), sqlArgs(QStringLiteral("c1"))));
        QCOMPARE(db.statementCount() - before, 4);  // the card cascade and the delete, within a savepoint
    }
};

QUILLORY_TEST_CLASS(StatementCountTest)
#include "statement_count_test.moc"
