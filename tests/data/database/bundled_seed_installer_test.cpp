/*
 * Builds seed archives and support folders in temporary directories and checks when the bundled
 * seed is installed, what reaches the disk and what must stay away. The table-driven test lays out
 * one starting state per row, runs the installer and compares the files. Another test asks only
 * for the decision, changing the folder step by step. The last two go through openAppDatabase,
 * once with an older seed that has to be upgraded and once with no seed at all.
 */
#include "test_registry.h"

#include "database_fixture.h"
#include "historical_schema.h"

#include "data/database/bundled_seed_installer.h"
#include "data/database/open_app_database.h"
#include "data/database/sql_connection.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

enum class Asset { Zip, Missing, Empty, Corrupt };
// Empty and WithSubfolder differ because a workspace holding even an empty folder counts as used.
enum class Workspace { None, Empty, WithSubfolder };

// Entries as "name=content"; a name ending in "/" is a folder entry.
void writeZip(const QString& path, const QStringList& entries) {
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const QString& entry : entries) {
        // Only the first "=" separates, so content may contain more of them. "readme.txt=extra"
        // gives the name "readme.txt" and the content "extra"; without "=" the whole string is the
        // name and the entry is empty.
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const QString name = split < 0 ? entry : entry.left(split);
        const QByteArray content = split < 0 ? QByteArray() : entry.mid(split + 1).toUtf8();
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(content);
        // Closing finishes the entry, so the error code is read after it.
        file.close();
        QCOMPARE(file.getZipError(), UNZ_OK);
    }
    // Closing writes the archive's central directory, without which the file can't be read as a
    // zip.
    zip.close();
    QCOMPARE(zip.getZipError(), UNZ_OK);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders first, since QFile won't, for example for
    // ".seed_install/stale/app_flutter.sqlite".
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // The marker keeps a missing file apart from an empty one, so a comparison with expected
    // content fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class BundledSeedInstallerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installsOnlyAValidSeedIntoAnUntouchedFolder_data() {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("existingDatabase");
        QTest::addColumn<int>("workspace");
        QTest::addColumn<bool>("leftoverStaging");
        // The expected return value; the two columns after it describe the disk, so a refusal that
        // still leaves files behind fails as well.
        QTest::addColumn<bool>("installed");
        // Paths below the support folder ("../" reaches the folder around it) and their content.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QString db = QStringLiteral("app_flutter.sqlite=seed-db");
        const int zip = int(Asset::Zip);
        const int none = int(Workspace::None);
        const QStringList noFiles;
        // For rows that start with an empty support folder and install nothing: no database, no
        // staging folder and no workspace may appear.
        const QStringList untouched{QStringLiteral("app_flutter.sqlite"), QStringLiteral(".seed_install"),
                                    QStringLiteral("nouvra_workspace")};

        // A seed without workspace entries must not create the workspace folder.
        QTest::newRow("database only")
            << zip << QStringList{db} << false << none << false << true
            << QStringList{QStringLiteral("app_flutter.sqlite=seed-db")}
            << QStringList{QStringLiteral(".seed_install"), QStringLiteral("nouvra_workspace")};
        // Only the database and the workspace are taken over; the stray readme.txt in the archive
        // must not reach the support folder.
        QTest::newRow("workspace replaces an empty one")
            << zip
            << QStringList{db, QStringLiteral("nouvra_workspace/"),
                           QStringLiteral("nouvra_workspace/works/w1/chapters/d1.md=Text"),
                           QStringLiteral("nouvra_workspace/covers/"), QStringLiteral("readme.txt=extra")}
            << false << int(Workspace::Empty) << false << true
            << QStringList{QStringLiteral("app_flutter.sqlite=seed-db"),
                           QStringLiteral("nouvra_workspace/works/w1/chapters/d1.md=Text")}
            << QStringList{QStringLiteral("readme.txt"), QStringLiteral(".seed_install")};
        // An existing database is enough to refuse, even beside an empty workspace, and its
        // content stays "mine".
        QTest::newRow("existing database, empty workspace")
            << zip << QStringList{db} << true << int(Workspace::Empty) << false << false
            << QStringList{QStringLiteral("app_flutter.sqlite=mine")}
            << QStringList{QStringLiteral(".seed_install")};
        QTest::newRow("workspace with an empty subfolder")
            << zip << QStringList{db} << false << int(Workspace::WithSubfolder) << false << false << noFiles
            << QStringList{QStringLiteral("app_flutter.sqlite"), QStringLiteral(".seed_install")};
        // One bad name doesn't reject the archive: the database and the harmless entry are still
        // installed. Backslashes count as separators, so "nouvra_workspace\notes\n.md" must land
        // in nouvra_workspace/notes.
        QTest::newRow("escaping entry names are skipped")
            << zip
            << QStringList{db,
                           QStringLiteral("../escape.txt=x"),
                           QStringLiteral("/quillory-seed-absolute.txt=x"),
                           QStringLiteral("\\quillory-seed-backslash.txt=x"),
                           QStringLiteral("nouvra_workspace/../../up.txt=x"),
                           QStringLiteral("nouvra_workspace\\..\\..\\back.txt=x"),
                           QStringLiteral("nouvra_workspace\\notes\\n.md=N")}
            << false << none << false << true
            << QStringList{QStringLiteral("app_flutter.sqlite=seed-db"),
                           QStringLiteral("nouvra_workspace/notes/n.md=N")}
            << QStringList{QStringLiteral("../escape.txt"),
                           QStringLiteral("../up.txt"),
                           QStringLiteral("../back.txt"),
                           QStringLiteral("/quillory-seed-absolute.txt"),
                           QStringLiteral("/quillory-seed-backslash.txt"),
                           QStringLiteral("escape.txt"),
                           QStringLiteral("up.txt")};
        QTest::newRow("workspace entries only")
            << zip << QStringList{QStringLiteral("nouvra_workspace/a.md=A")} << false << none << false
            << false << noFiles << untouched;
        // The file name alone isn't enough; a database inside a folder of the archive is not a
        // seed.
        QTest::newRow("database not at the top level")
            << zip << QStringList{QStringLiteral("seed/app_flutter.sqlite=seed-db")} << false << none << false
            << false << noFiles << untouched;
        // Remains of an interrupted install must neither block a new one nor end up in its result,
        // and the staging folder is gone afterwards.
        QTest::newRow("leftover staging folder") << zip << QStringList{db} << false << none << true << true
                                                 << QStringList{QStringLiteral("app_flutter.sqlite=seed-db")}
                                                 << QStringList{QStringLiteral(".seed_install")};
        QTest::newRow("archive without entries")
            << zip << QStringList{} << false << none << false << false << noFiles << untouched;
        // The asset starts with a zip signature, so looking at the first bytes alone would not
        // expose it.
        QTest::newRow("corrupt archive") << int(Asset::Corrupt) << QStringList{} << false << none << false
                                         << false << noFiles << untouched;
        QTest::newRow("empty asset") << int(Asset::Empty) << QStringList{} << false << none << false << false
                                     << noFiles << untouched;
        QTest::newRow("missing asset") << int(Asset::Missing) << QStringList{} << false << none << false
                                       << false << noFiles << untouched;
    }

    void installsOnlyAValidSeedIntoAnUntouchedFolder() {
        QFETCH(int, asset);
        QFETCH(QStringList, entries);
        QFETCH(bool, existingDatabase);
        QFETCH(int, workspace);
        QFETCH(bool, leftoverStaging);
        QFETCH(bool, installed);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        QTemporaryDir dir;
        // Support is a subfolder of the temporary directory, so an entry escaping through "../"
        // lands where the test can see it.
        const QString support = dir.filePath(QStringLiteral("support"));
        QVERIFY(QDir().mkpath(support));
        const QString assetFile = dir.filePath(QStringLiteral("assets/app_seed.zip"));
        QVERIFY(QDir().mkpath(QFileInfo(assetFile).absolutePath()));
        switch (static_cast<Asset>(asset)) {
            case Asset::Zip:
                writeZip(assetFile, entries);
                break;
            case Asset::Empty:
                writeBytes(assetFile, {});
                break;
            case Asset::Corrupt:
                writeBytes(assetFile, QByteArrayLiteral("PK\x03\x04 this is not really an archive"));
                break;
            case Asset::Missing:
                break;
        }
        if (existingDatabase) {
            writeBytes(QDir(support).filePath(QStringLiteral("app_flutter.sqlite")), "mine");
        }
        // Covers both Empty and WithSubfolder; the next step adds the subfolder for the latter.
        if (workspace != int(Workspace::None)) {
            QVERIFY(QDir().mkpath(QDir(support).filePath(QStringLiteral("nouvra_workspace"))));
        }
        if (workspace == int(Workspace::WithSubfolder)) {
            QVERIFY(QDir().mkpath(QDir(support).filePath(QStringLiteral("nouvra_workspace/works"))));
        }
        if (leftoverStaging) {
            writeBytes(QDir(support).filePath(QStringLiteral(".seed_install/stale/app_flutter.sqlite")),
                       "stale");
        }

        const BundledSeedInstaller installer(assetFile);
        QCOMPARE(run(installer.installBundledSeedIfNeeded(support)), installed);

        for (const QString& file : std::as_const(present)) {
            // Each expected file is written as "path=content", so the separator is present here,
            // unlike in archive entries.
            const qsizetype split = file.indexOf(QLatin1Char('='));
            QCOMPARE(readBytes(QDir(support).filePath(file.left(split))), file.mid(split + 1).toUtf8());
        }
        for (const QString& path : std::as_const(absent)) {
            // A path with a leading slash is looked up at the root of the file system, the place
            // an unchecked absolute entry name would reach.
            const QString full = path.startsWith(QLatin1Char('/')) ? path : QDir(support).filePath(path);
            QVERIFY2(!QFileInfo::exists(full), qPrintable(path));
        }
        // A refused install must leave the user's empty subfolder in place.
        if (workspace == int(Workspace::WithSubfolder)) {
            QVERIFY(QFileInfo(QDir(support).filePath(QStringLiteral("nouvra_workspace/works"))).isDir());
        }
    }

    // Walks one folder through its states: nothing and an empty workspace allow the seed, a hidden
    // file in the workspace forbids it, and so does a database file.
    void decidesFromTheDatabaseFileAndTheWorkspaceFolder() {
        QTemporaryDir dir;
        // No archive exists at this path, so the decision is shown not to depend on the asset.
        const BundledSeedInstaller installer(dir.filePath(QStringLiteral("none.zip")));
        QVERIFY(run(installer.shouldInstallBundledSeed(dir.path())));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("nouvra_workspace")));
        QVERIFY(run(installer.shouldInstallBundledSeed(dir.path())));
        writeBytes(dir.filePath(QStringLiteral("nouvra_workspace/.hidden")), "x");
        QVERIFY(!run(installer.shouldInstallBundledSeed(dir.path())));
        // Empties the workspace again, so that the database file alone causes the next refusal.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("nouvra_workspace/.hidden"))));
        writeBytes(dir.filePath(QStringLiteral("app_flutter.sqlite")), "db");
        QVERIFY(!run(installer.shouldInstallBundledSeed(dir.path())));
    }

    // Packs a version 12 database as the seed, puts a foreign log in its way and opens the app
    // database. The seed's row has to survive the upgrade and the foreign row must not appear.
    void aVersion12SeedIsUpgradedOnFirstOpen() {
        QTemporaryDir dir;
        const QString built = dir.filePath(QStringLiteral("v12.sqlite"));
        createDatabaseAtVersion(built, 12);
        {
            // The block ends the connection before the file's bytes are read for the archive.
            SqlConnection connection(built);
            connection.open();
            connection.execute(QStringLiteral(
                "INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('w1', 'Seed', 1, 1)"));
        }
        const QString assets = dir.filePath(QStringLiteral("assets"));
        const QString assetFile = QDir(assets).filePath(BundledSeedInstaller::assetName());
        // The asset name may contain folders, so the parent of the full path is created rather
        // than just the assets folder.
        QVERIFY(QDir().mkpath(QFileInfo(assetFile).absolutePath()));
        {
            QuaZip zip(assetFile);
            QVERIFY(zip.open(QuaZip::mdCreate));
            // Declared after the archive and so destroyed before it: the entry is finished first,
            // then the archive is closed, all before the block ends.
            QuaZipFile file(&zip);
            QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("app_flutter.sqlite"))));
            file.write(readBytes(built));
        }
        const QString support = dir.filePath(QStringLiteral("support"));
        QVERIFY(QDir().mkpath(support));
        // A log left behind by a database that is gone must not be replayed onto the seed.
        {
            const QString other = dir.filePath(QStringLiteral("other.sqlite"));
            createDatabaseAtVersion(other, 16);
            SqlConnection connection(other);
            connection.open();
            QVERIFY(connection.useWriteAheadLog());
            // Without automatic checkpoints the insert below stays in the log instead of moving
            // into the database file.
            connection.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0;"));
            connection.execute(QStringLiteral(
                "INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('stale', 'Gone', 1, 1)"));
            // Copied while the connection is open, because SQLite normally checkpoints and deletes
            // the log when the last connection closes.
            QVERIFY(QFile::copy(other + QStringLiteral("-wal"), QDir(support).filePath(QStringLiteral("app_flutter.sqlite-wal"))));
        }

        // Expects the installation to be logged; the test fails if the message doesn't come.
        QTest::ignoreMessage(QtDebugMsg, "[seed] bundled seed installed=true");
        std::shared_ptr<AppDatabase> db = run(openAppDatabase(assets, support));
        QCOMPARE(db->filePath(), QDir(support).filePath(QStringLiteral("app_flutter.sqlite")));
        const StoryWork work = run(db->selectSingle<StoryWork>(QStringLiteral("WHERE id = 'w1'")));
        QCOMPARE(work.title, QStringLiteral("Seed"));
        // The seed holds one work; a replayed log could add "stale" or damage the file.
        QCOMPARE(countRows(*db, QStringLiteral("story_works")), 1);
        QCOMPARE(countRows(*db, QStringLiteral("story_chapter_cards")), 0);
        // Closed before the file is opened directly, so that the version is read from what was
        // left on disk.
        db->close();
        SqlConnection connection(db->filePath());
        connection.open();
        QCOMPARE(connection.userVersion(), kSchemaVersion);
    }

    void theOpeningSequenceLogsWhenNoSeedShips() {
        QTemporaryDir dir;
        // The assets folder is never created. Opening must still succeed, log the refusal and give
        // a database without works.
        QTest::ignoreMessage(QtDebugMsg, "[seed] bundled seed installed=false");
        std::shared_ptr<AppDatabase> db =
            run(openAppDatabase(dir.filePath(QStringLiteral("assets")), dir.path()));
        QCOMPARE(countRows(*db, QStringLiteral("story_works")), 0);
    }
};

QUILLORY_TEST_CLASS(BundledSeedInstallerTest)
#include "bundled_seed_installer_test.moc"
