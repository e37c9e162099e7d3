/*
 * Checks file-level handling of a database that keeps recent commits in a separate log: copying it
 * while open, refusing to overwrite a file, and removing it with its companions.
 */
#include "test_registry.h"

#include "database_fixture.h"
#include "data/database/database_files.h"

#include <QFile>
#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

void putDatabaseTestFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

}  // namespace

class DatabaseFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The newest commits live in the log until a checkpoint; a copy of the
    // file alone would miss them, the online copy does not.
    void aCopyHoldsWhatOnlyTheLogHolds() {
        TempDatabase temp;
        run(temp.db->insert(work(QStringLiteral("w1"))));
        run(temp.db->insert(work(QStringLiteral("w2"))));
        // Guards the premise: with an empty log the copy would prove nothing about commits held
        // there.
        QVERIFY(QFileInfo(temp.path + QStringLiteral("-wal")).size() > 0);

        const QString copy = temp.dir.filePath(QStringLiteral("copy.db"));
        run(temp.db->copyTo(copy));
        // The copy has to be complete in one file. This is checked before opening it, since a
        // connection may create companions itself.
        for (const QString& companion : databaseCompanionFiles(copy)) {
            QVERIFY2(!QFileInfo::exists(companion), qPrintable(companion));
        }
        SqlConnection reading(copy);
        reading.open();
        QCOMPARE(std::get<QString>(reading.query(QStringLiteral("PRAGMA integrity_check")).rows.at(0).at(0)),
                 QStringLiteral("ok"));
        QCOMPARE(std::get<qint64>(reading.query(QStringLiteral("SELECT COUNT(*) FROM story_works")).rows.at(0).at(0)),
                 2);
    }

    void aCopyNeverReplacesAFile() {
        TempDatabase temp;
        const QString existing = temp.dir.filePath(QStringLiteral("existing.db"));
        putDatabaseTestFile(existing);
        // An error alone isn't enough; the content is read back below to show that the existing
        // file was left as it was.
        QVERIFY(failureOf<DatabaseError>(temp.db->copyTo(existing)).has_value());
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x"));
    }

    void removingADatabaseTakesItsLogAndJournal() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.db"));
        putDatabaseTestFile(path);
        // Creates every companion the code under test names, so that each one is there to be
        // removed.
        for (const QString& companion : databaseCompanionFiles(path)) {
            putDatabaseTestFile(companion);
        }
        removeDatabaseFiles(path);
        // Hidden files are listed too, so no leftover can escape the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Nothing there is fine too.
        removeDatabaseFiles(path);
    }
};

QUILLORY_TEST_CLASS(DatabaseFilesTest)
#include "database_files_test.moc"
