/*
 * Follows an AppDatabase from construction to close: when its file appears, what happens to queued
 * work, and how calls fail once it is closed or could not be opened. The file is opened by the
 * first statement and not by the constructor, so several tests issue a statement just to force the
 * opening. Failures are read from the returned tasks with failureOf, by error type, code and
 * message.
 */
#include "test_registry.h"

#include "database_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

// With an empty body no statement can fail, so an error must come from the transaction call
// itself.
QCoro::Task<void> emptyTransaction(AppDatabase& db) {
    co_await db.transaction([](Transaction&) -> QCoro::Task<void> { co_return; });
}

}  // namespace

class DatabaseLifecycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingIsSafeTwiceAndWhenNeverOpened() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        {
            AppDatabase db(path);
            db.close();
            db.close();
            QVERIFY(db.isClosed());
        }
        // Neither the constructor nor the two close calls may create the file.
        QVERIFY(!QFile::exists(path));
        // Destroyed at the end of the test without a close, which must work for an unopened
        // database too.
        AppDatabase neverClosed(path);
    }

    void everyCallAfterCloseFails() {
        TempDatabase temp;
        // Forces the file open, so the failures below come from a database that was really in use.
        QCOMPARE(countRows(*temp.db, QStringLiteral("story_works")), 0);
        temp.db->close();
        QVERIFY(failureOf<DatabaseClosedError>(temp.db->select(QStringLiteral("SELECT 1"))));
        QVERIFY(failureOf<DatabaseClosedError>(temp.db->insert(work(QStringLiteral("w")))));
        QVERIFY(failureOf<DatabaseClosedError>(emptyTransaction(*temp.db)));
        const auto error = failureOf<DatabaseError>(temp.db->selectRows<StoryWork>());
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), QStringLiteral("database_closed"));
    }

    void closeFinishesTheQueuedStatementsFirst() {
        TempDatabase temp;
        std::vector<QCoro::Task<void>> pending;
        for (int i = 0; i < 3; ++i) {
            pending.push_back(temp.db->insert(work(QString::number(i))));
        }
        // Closes before a single task has been awaited. The inserts must therefore be queued by
        // the call itself, and the reopened file must already hold all three rows.
        temp.db->close();
        AppDatabase reopened(temp.path);
        QCOMPARE(countRows(reopened, QStringLiteral("story_works")), 3);
        for (QCoro::Task<void>& task : pending) {
            run(std::move(task));
        }
    }

    void anUnusableFileGivesTheFailedState_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "unable to open database file";
        QTest::newRow("missing parent folder") << "unable to open database file";
        QTest::newRow("corrupt file") << "file is not a database";
    }

    void anUnusableFileGivesTheFailedState() {
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The data tag picks the path, so a renamed tag falls through to the folder case, where
        // the path is the directory itself.
        QString path = dir.path();
        QByteArray garbage;
        if (tag == QLatin1String("missing parent folder")) {
            path = dir.filePath(QStringLiteral("missing/app_flutter.sqlite"));
        } else if (tag == QLatin1String("corrupt file")) {
            path = dir.filePath(AppDatabase::fileName());
            // 35 characters times 200 give 7000 bytes, well past SQLite's 100-byte file header, so
            // the content is judged and not the length.
            garbage = QByteArray("this is not a database, only text. ").repeated(200);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        AppDatabase db(path);
        const auto first = failureOf<DatabaseOpenError>(db.select(QStringLiteral("SELECT 1")));
        QVERIFY(first.has_value());
        QCOMPARE(first->code(), QStringLiteral("database_open_failed"));
        QVERIFY2(first->message().contains(reason), qPrintable(first->message()));
        QVERIFY(first->message().contains(path));
        // A different kind of call must report the same message: the first opening failure is
        // kept.
        const auto later = failureOf<DatabaseOpenError>(db.insert(work(QStringLiteral("w"))));
        QVERIFY(later.has_value());
        QCOMPARE(later->message(), first->message());
        db.close();
        // A file that is not a database must come through the failed opening and the close byte
        // for byte.
        if (!garbage.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), garbage);
        }
    }

    void theDefaultFileLiesInTheApplicationSupportFolder() {
        const QString path = AppDatabase::defaultFilePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("app_flutter.sqlite"));
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath());
        // SQLite creates a file but not its parent folder, as the "missing parent folder" row
        // above shows, so the folder has to exist once the path is returned.
        QVERIFY(QFileInfo(path).dir().exists());
    }
};

QUILLORY_TEST_CLASS(DatabaseLifecycleTest)
#include "database_lifecycle_test.moc"
