// The works backup package, its restore, cache clearing and the wipe, on a
// real database and real folders: what a package holds byte for byte, what
// a bad package leaves (everything as it was), and what each failure or
// interruption of a restore leaves (the old set or the new set, never a mix).

#include "test_registry.h"

#include "../story/write_fault_sweep.h"
#include "data_management_space.h"
#include "scoped_time_zone.h"

#include "data/database/works_restore_journal.h"
#include "features/settings/data/works_backup_package.h"

#include <QSignalSpy>
#include <QTest>

#include <quazip/quazipfileinfo.h>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::test;

// Lets a test data column hold a list of package entries and QFETCH read it back.
Q_DECLARE_METATYPE(QList<quillory::settings::test::PackageEntry>)

void quillory::settings::test::DataManagementSpace::installFaults() {
    // A restore also writes its marker row to app_settings_entries, which is not one of the backup
    // tables, so it is added here for the sweep to make that write fail too.
    QStringList tables = worksBackupTables();
    tables << QStringLiteral("app_settings_entries");
    story::writefaults::installWriteFaults(*this, tables);
}

namespace {

// Opens the package anew for each call and closes it on return, so a test can replace or remove
// the file in between.
QString packageText(const QString& path, const QString& name) {
    QuaZip zip(path);
    zip.open(QuaZip::mdUnzip);
    zip.setCurrentFile(name);
    QuaZipFile file(&zip);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// An empty result means that the task succeeded, so callers that expect a failure first check that
// the text is not empty. Handlers are tried in order, and AppError comes first so that its own
// message is used.
QString dataFailureMessage(QCoro::Task<void> task) {
    try {
        run(std::move(task));
    } catch (const AppError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

class DataManagementServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBackupWipedAndRestoredGivesEveryRowAndByteBack() {
        DataManagementSpace space;
        space.seedLibrary();
        const QStringList before = space.snapshot();
        const DataBackupResult backup = run(space.service->createTemporaryBackupPackage());
        QCOMPARE(backup.workCount, 5);
        QVERIFY(backup.path.startsWith(QDir(space.temporary).filePath(QStringLiteral("backup_exports/"))));

        // These values and the two rows below are added after the backup. The wipe has to remove
        // them, and the restore must not bring them back.
        space.secure->write(QStringLiteral("refresh_token"), QStringLiteral("t"));
        space.preferences->writeBool(QStringLiteral("onboarding.done"), true);
        run(space.db->execute(QStringLiteral("INSERT INTO app_settings_entries VALUES ('settings.x', '1', 1)")));
        // The key joins the work id and the annotation id with character 31, the ASCII unit
        // separator.
        run(space.db->execute(QStringLiteral("INSERT INTO reader_annotations VALUES ('w1' || char(31) || 'a1', 'w1', "
                                             "'a1', 'c1', '{\"id\":\"a1\"}', 1)")));
        std::optional<QString> tokenSeenBeforeClearing;
        const std::shared_ptr<app::MemoryAppSecureStore> secure = space.secure;
        // The callback reads the token while clearAllLocalData is under way. Finding "t" here, and
        // nothing once the call has returned, proves that the callback runs before the secure
        // store is emptied.
        run(space.service->clearAllLocalData([&tokenSeenBeforeClearing, secure]() -> QCoro::Task<void> {
            tokenSeenBeforeClearing = co_await secure->read(QStringLiteral("refresh_token"));
        }));
        QCOMPARE(tokenSeenBeforeClearing, QStringLiteral("t"));
        QVERIFY(space.rows().isEmpty());
        // Nothing wiped is left to read in the file or its log.
        QCOMPARE(QFileInfo(space.db->filePath() + QStringLiteral("-wal")).size(), 0);
        // SQLite can leave deleted rows readable in free pages, so the raw bytes are searched for
        // a seeded title; an empty query result alone would not show this.
        QFile file(space.db->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(QStringLiteral("作品 1").toUtf8()));
        QVERIFY(!QFileInfo::exists(space.workspace()));
        // The package lies under the temporary folder but has to survive the wipe, since the
        // restore below reads it.
        QVERIFY(QFileInfo::exists(backup.path));
        QCOMPARE(run(space.secure->read(QStringLiteral("refresh_token"))), std::nullopt);
        QVERIFY(space.preferences->keys().isEmpty());

        // The wipe's notices are queued; let them pass first.
        QCoreApplication::processEvents();
        QSignalSpy changes(space.db.get(), &database::AppDatabase::tablesChanged);
        run(space.service->restoreWorks(backup.path));
        QCOMPARE(space.snapshot(), before);
        QTRY_VERIFY(!changes.isEmpty());
        // Lets later queued notices arrive as well; otherwise a second announcement could come
        // after the count and go unnoticed.
        QCoreApplication::processEvents();
        int storyAnnouncements = 0;
        for (const QList<QVariant>& emission : changes) {
            const auto announced = emission.front().value<database::TableChanges>();
            if (!announced.touches(QStringLiteral("story_works"))) continue;
            ++storyAnnouncements;
            // The one notice has to name each backup table. A listener that watches only one of
            // them would otherwise keep showing the rows from before the restore.
            for (const QString& table : worksBackupTables()) QVERIFY2(announced.touches(table), qPrintable(table));
        }
        // Exactly one, so listeners see the restore as a single change and never reload halfway
        // through.
        QCOMPARE(storyAnnouncements, 1);
        // The journal folder marks a restore in progress; if it stayed, the next start would have
        // something to settle.
        QVERIFY(!QFileInfo::exists(database::WorksRestoreJournal(space.support).folder));
    }

    void anEmptyPackageHasItsFixedShape() {
        // The file name and createdAt carry local time without an offset, so the zone is pinned.
        // In UTC the test clock reads 22:13:20.123 on 14 November 2023, and the file name keeps it
        // to the second.
        const quillory::test::ScopedTimeZone zone("UTC");
        DataManagementSpace space;
        const DataBackupResult backup = run(space.service->backupWorks(space.dir.filePath(QStringLiteral("out/a"))));
        QCOMPARE(QFileInfo(backup.path).fileName(), QStringLiteral("quillory-works-backup-20231114-221320.qnbackup"));
        QCOMPARE(backup.workCount, 0);
        // Compared as text, so the key order and the lack of spaces are part of the format. The
        // schema version is written out as 18 and has to be changed here when the database's
        // version goes up.
        QCOMPARE(packageText(backup.path, QStringLiteral("manifest.json")),
                 QStringLiteral("{\"kind\":\"works_backup\",\"formatVersion\":1,\"createdAt\":\"2023-11-14T22:13:20.123\","
                                "\"appVersion\":\"1.2.3+45\",\"schemaVersion\":18,\"workCount\":0,\"fileCount\":0,"
                                "\"tables\":[\"") +
                     worksBackupTables().join(QStringLiteral("\",\"")) + QStringLiteral("\"]}"));
        QuaZip zip(backup.path);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // The manifest comes first and the tables follow in the order of worksBackupTables. The
        // schema version test below depends on the manifest being in front.
        QStringList names{QStringLiteral("manifest.json")};
        for (const QString& table : worksBackupTables()) names << QStringLiteral("data/%1.json").arg(table);
        QStringList found;
        for (const QuaZipFileInfo64& info : zip.getFileInfoList64()) {
            found << info.name;
            // Each entry is deflated, even the two-byte empty tables.
            QCOMPARE(info.method, quint16(Z_DEFLATED));
            // The upper 16 bits hold the Unix mode. The mask keeps the file type and the
            // permission bits, and 0100644 is a regular file that its owner can write and others
            // can read.
            QCOMPARE((info.externalAttr >> 16) & 0170777u, 0100644u);
        }
        QCOMPARE(found, names);
        for (const QString& table : worksBackupTables()) {
            // A table without rows is still written, as an empty array, and is not left out.
            QCOMPARE(packageText(backup.path, QStringLiteral("data/%1.json").arg(table)), QStringLiteral("[]"));
        }
        // No file with the .partial suffix may remain beside the finished package.
        QVERIFY(!QFileInfo::exists(backup.path + QStringLiteral(".partial")));
    }

    void aPackageKeepsRowsAndFilesAsStored() {
        DataManagementSpace space;
        space.seedLibrary();
        const DataBackupResult backup = run(space.service->createTemporaryBackupPackage());
        const QString blocks = packageText(backup.path, QStringLiteral("data/story_blocks.json"));
        // A real number keeps its decimal point. Written as plain 1, it would come back as an
        // integer and no longer match the stored row.
        QVERIFY2(blocks.contains(QStringLiteral("\"confidence\":1.0,")), qPrintable(blocks));
        // The title is stored as readable UTF-8, not as escape sequences, and the id column comes
        // first.
        QVERIFY(packageText(backup.path, QStringLiteral("data/story_works.json")).startsWith(QStringLiteral("[{\"id\":\"w0\",\"title\":\"作品 0\"")));
        QVERIFY(packageText(backup.path, QStringLiteral("manifest.json")).contains(QStringLiteral("\"workCount\":5,\"fileCount\":6,")));
        QCOMPARE(packageText(backup.path, QStringLiteral("files/nouvra_workspace/works/w0/chapters/c0.snap")),
                 QStringLiteral("snapshot"));
        // A second package in the same second replaces the first.
        QCOMPARE(run(space.service->createTemporaryBackupPackage()).path, backup.path);
        // The name has a resolution of one second and the clock stands still here, so both
        // packages get the same path and one file is left.
        QCOMPARE(QDir(QFileInfo(backup.path).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    void aPreviewCountsWhatTheRestoreReplaces() {
        DataManagementSpace space;
        // Three local rows, two with the same title apart from outer blanks and one in the trash.
        // localWorkCount includes all three while currentWorkCount comes to 1, so the two counts
        // are not interchangeable.
        space.sql(QStringLiteral("INSERT INTO story_works (id, title, status, created_at, updated_at) VALUES "
                                 "('a', ' Same ', 'draft', 1, 1), ('b', 'Same', 'draft', 1, 1), ('c', 'Gone', 'trash', 1, 1)"));
        const QString path = space.dir.filePath(QStringLiteral("p.qnbackup"));
        // A small package with odd parts: the format version is written as 1.0 and must be
        // accepted as 1, there is no createdAt, and the works array holds a bare 7 next to one
        // real row.
        writeTestPackage(path, {{QStringLiteral("manifest.json"),
                                 "{\"kind\":\"works_backup\",\"formatVersion\":1.0,\"schemaVersion\":15}"},
                                {QStringLiteral("data/story_works.json"), "[{\"id\":\"x\",\"title\":\"Same\"},7]"}});
        const DataRestorePreview preview = run(space.service->previewRestore(path));
        QCOMPARE(preview.currentWorkCount, 1);
        QCOMPARE(preview.conflictCount, 1);
        QCOMPARE(preview.localWorkCount, 3);
        // Only the object is counted; the 7 is skipped and does not make the preview fail.
        QCOMPARE(preview.workCount, 1);
        QCOMPARE(preview.fileCount, 0);
        // A missing creation time is reported as the epoch, so the caller has to treat that value
        // as unknown.
        QCOMPARE(preview.createdAt, QDateTime::fromMSecsSinceEpoch(0));
        // The order is part of the comparison. The schema warning comes from version 15 in the
        // manifest.
        QCOMPARE(preview.warnings, (QStringList{QStringLiteral("restore.replaces_current_works"),
                                                QStringLiteral("restore.same_title_conflicts"),
                                                QStringLiteral("restore.schema_mismatch")}));
    }

    // Version 17 only added indexes and 18 only the reader's annotation rows,
    // so a package of version 16 or 17 holds rows of today's shape: it
    // previews without the schema warning and restores every row. Other
    // versions warn and restore anyway.
    void aPackageOfAnotherSchemaVersionRestores_data() {
        QTest::addColumn<QByteArray>("schemaVersion");
        QTest::addColumn<bool>("warned");
        QTest::newRow("16, before the story indexes") << QByteArray("16") << false;
        QTest::newRow("the previous version, 17") << QByteArray("17") << false;
        // Taken from the database class, so this row follows the schema when its version goes up.
        QTest::newRow("the current version") << QByteArray::number(database::AppDatabase::schemaVersion) << false;
        QTest::newRow("15, before the chapter cards") << QByteArray("15") << true;
        // Newer only as long as the current version is 18; it has to be raised together with the
        // schema.
        QTest::newRow("a newer version") << QByteArray("19") << true;
        // An empty value makes the test remove the key from the manifest altogether.
        QTest::newRow("none recorded") << QByteArray() << true;
    }
    void aPackageOfAnotherSchemaVersionRestores() {
        QFETCH(QByteArray, schemaVersion);
        QFETCH(bool, warned);
        DataManagementSpace space;
        space.seedLibrary();
        const QStringList before = space.snapshot();
        const DataBackupResult backup = run(space.service->createTemporaryBackupPackage());
        // The trailing comma belongs to the searched text, so taking the whole match out leaves
        // valid JSON behind.
        const QByteArray current = "\"schemaVersion\":" + QByteArray::number(database::AppDatabase::schemaVersion) + ",";
        QList<PackageEntry> entries;
        {
            // The enclosing block closes the package once its entries are in memory. They are
            // collected in archive order, which the check of the first entry needs.
            QuaZip zip(backup.path);
            QVERIFY(zip.open(QuaZip::mdUnzip));
            for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
                QuaZipFile file(&zip);
                QVERIFY(file.open(QIODevice::ReadOnly));
                entries.append({zip.getCurrentFileName(), file.readAll()});
            }
        }
        QCOMPARE(entries.front().name, QStringLiteral("manifest.json"));
        // Without this check a replacement that matched nothing would pass unnoticed, and each row
        // would test the current version.
        QVERIFY(entries.front().bytes.contains(current));
        entries.front().bytes.replace(current, schemaVersion.isEmpty() ? QByteArray() : "\"schemaVersion\":" + schemaVersion + ",");
        const QString path = space.dir.filePath(QStringLiteral("versioned.qnbackup"));
        writeTestPackage(path, entries);
        // Empties the library, so any row found after the restore can only have come from the
        // package.
        run(space.service->clearAllLocalData({}));
        QVERIFY(space.rows().isEmpty());

        const DataRestorePreview preview = run(space.service->previewRestore(path));
        QCOMPARE(preview.warnings.contains(QStringLiteral("restore.schema_mismatch")), warned);
        QCOMPARE(preview.workCount, 5);
        run(space.service->restoreWorks(path));
        // A schema warning is only advice: even the rows that warn get the same library back.
        QCOMPARE(space.snapshot(), before);
    }

    void aBadPackageChangesNothing_data() {
        QTest::addColumn<QList<PackageEntry>>("entries");
        QTest::addColumn<QString>("message");
        // A valid row with an id of its own. If any part of a bad package were applied, this work
        // would turn up in the snapshot.
        const QByteArray works = "[{\"id\":\"n\",\"title\":\"New\",\"created_at\":1,\"updated_at\":1}]";
        const PackageEntry manifest{QStringLiteral("manifest.json"), testManifest()};
        const PackageEntry worksEntry{QStringLiteral("data/story_works.json"), works};
        const PackageEntry file{QStringLiteral("files/nouvra_workspace/works/n/a.md"), "new"};
        QTest::newRow("no manifest") << QList<PackageEntry>{worksEntry} << works_backup_texts::kMissingManifest;
        QTest::newRow("manifest not an object")
            << QList<PackageEntry>{{QStringLiteral("manifest.json"), "[1]"}, worksEntry} << works_backup_texts::kInvalidManifest;
        QTest::newRow("wrong kind")
            << QList<PackageEntry>{{QStringLiteral("manifest.json"), "{\"kind\":\"other\",\"formatVersion\":1}"}, worksEntry}
            << works_backup_texts::kUnsupported;
        // Here testManifest receives the version as quoted text. The wrong type gets its own
        // message, unlike a number that is merely unsupported.
        QTest::newRow("format version text")
            << QList<PackageEntry>{{QStringLiteral("manifest.json"), testManifest("\"1\"")}, worksEntry}
            << QStringLiteral("Backup manifest value formatVersion is not a number.");
        QTest::newRow("format version 2")
            << QList<PackageEntry>{{QStringLiteral("manifest.json"), testManifest("2")}, worksEntry} << works_backup_texts::kUnsupported;
        QTest::newRow("format version missing")
            << QList<PackageEntry>{{QStringLiteral("manifest.json"), "{\"kind\":\"works_backup\"}"}, worksEntry}
            << works_backup_texts::kUnsupported;
        // Both depths are far beyond the limit of 256 named in the message. A parser that recursed
        // without a limit could run out of stack here instead of reporting an error.
        for (const int levels : {20'000, 100'000}) {
            const QByteArray deep = QByteArray("[").repeated(levels) + QByteArray("]").repeated(levels);
            QTest::addRow("manifest nested %d deep", levels)
                << QList<PackageEntry>{{QStringLiteral("manifest.json"), "{\"kind\":\"works_backup\",\"x\":" + deep + "}"},
                                       worksEntry}
                << QStringLiteral("JSON nested deeper than 256 levels");
            // The same nesting inside a table is reported as a bad payload with the table's name,
            // not with the depth message the manifest gets.
            QTest::addRow("table nested %d deep", levels)
                << QList<PackageEntry>{manifest, worksEntry, {QStringLiteral("data/story_blocks.json"), "[" + deep + "]"}}
                << QStringLiteral("Backup table payload is invalid: story_blocks");
        }
        QTest::newRow("blocks entry an object")
            << QList<PackageEntry>{manifest, worksEntry, {QStringLiteral("data/story_blocks.json"), "{}"}}
            << QStringLiteral("Backup table payload is invalid: story_blocks");
        // SQL cannot take a column name as a bound value, so a name that the table does not have
        // is refused as an invalid row.
        QTest::newRow("unknown column")
            << QList<PackageEntry>{manifest, {QStringLiteral("data/story_works.json"), "[{\"id\":\"n\",\"title\":\"t\",\"evil; DROP\":1}]"}, file}
            << QStringLiteral("Backup row is invalid: story_works");
        QTest::newRow("empty row") << QList<PackageEntry>{manifest, worksEntry, {QStringLiteral("data/story_chapters.json"), "[{}]"}}
                                   << QStringLiteral("Backup row is invalid: story_chapters");
        // The second row repeats the id of the first, so the failure comes only after the other
        // tables and the file have been taken in, and all of that has to be undone. The message is
        // left empty because its wording is not fixed.
        QTest::newRow("repeated id in the last table")
            << QList<PackageEntry>{manifest, worksEntry, file,
                                   {QStringLiteral("data/story_published_assets.json"),
                                    "[{\"id\":\"a\",\"revision_id\":\"r\",\"asset_type\":\"t\",\"asset_uri\":\"u\",\"created_at\":1},"
                                    "{\"id\":\"a\",\"revision_id\":\"r\",\"asset_type\":\"t\",\"asset_uri\":\"u\",\"created_at\":1}]"}}
            << QString();
        // The name begins inside the workspace but climbs out of it through its parent steps, so
        // checking the prefix alone would let it pass.
        QTest::newRow("zip slip")
            << QList<PackageEntry>{manifest, worksEntry, {QStringLiteral("files/nouvra_workspace/../../escaped.txt"), "x"}}
            << works_backup_texts::kUnsupported;
        QTest::newRow("outside the workspace")
            << QList<PackageEntry>{manifest, worksEntry, {QStringLiteral("files/app_flutter.sqlite"), "x"}}
            << works_backup_texts::kUnsupported;
        // The header claims 2 shifted left by 30, which is 2,147,483,648 bytes, for a body of
        // four. The claim alone has to be enough for a refusal.
        QTest::newRow("declared size bomb")
            << QList<PackageEntry>{manifest, worksEntry, {file.name, "tiny", quint64(2) << 30}} << works_backup_texts::kUnsupported;
        // The same path twice: the second write into staging fails after the first has succeeded,
        // so the staged file has to be cleared away again.
        QTest::newRow("staging write fails on a repeated file")
            << QList<PackageEntry>{manifest, worksEntry, file, file} << QString();
    }

    void aBadPackageChangesNothing() {
        QFETCH(QList<PackageEntry>, entries);
        QFETCH(QString, message);
        DataManagementSpace space;
        // The library is filled first, so there is an old set that a half-applied restore could
        // damage.
        space.seedLibrary();
        const QStringList before = space.snapshot();
        const QString path = space.dir.filePath(QStringLiteral("bad.qnbackup"));
        writeTestPackage(path, entries);
        const QString failure = dataFailureMessage(space.service->restoreWorks(path));
        QVERIFY(!failure.isEmpty());
        // Rows with an empty message only require that the restore fails, whatever the text says.
        if (!message.isEmpty()) QCOMPARE(failure, message);
        QCOMPARE(space.snapshot(), before);
        QVERIFY(!QFileInfo::exists(space.dir.filePath(QStringLiteral("escaped.txt"))));
        // A refused package may not leave a journal folder behind, because the next start would
        // take it for an interrupted restore.
        QVERIFY(!QFileInfo::exists(database::WorksRestoreJournal(space.support).folder));
    }

    void aNonZipFileIsRefusedByThePreview() {
        DataManagementSpace space;
        const QString path = space.dir.filePath(QStringLiteral("text.qnbackup"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        // Turns the preview into a task without a result, which is what dataFailureMessage takes.
        // Service and path are passed as parameters, so copies of them live in the coroutine frame
        // and do not depend on the lambda object.
        QVERIFY(!dataFailureMessage([](std::shared_ptr<IoDataManagementService> service, QString at) -> QCoro::Task<void> {
                     co_await service->previewRestore(at);
                 }(space.service, path)).isEmpty());
    }

    void everyFailingWriteOfARestoreLeavesTheOldSet() {
        DataManagementSpace space;
        space.seedLibrary();
        const DataBackupResult backup = run(space.service->createTemporaryBackupPackage());
        // The library is changed after the backup, so the old and the new set differ in a row, in
        // a file's content and in the presence of a file; a mixture of the two would show.
        space.sql(QStringLiteral("UPDATE story_works SET title = 'changed'"));
        space.writeFile(QStringLiteral("works/w0/chapters/c0.md"), "changed");
        space.writeFile(QStringLiteral("works/w9/extra.md"), "extra");
        const std::shared_ptr<IoDataManagementService> service = space.service;
        const QString path = backup.path;
        // The sweep gets a function, not a task, because a task can run only once and each attempt
        // needs a new one.
        const int writes = story::writefaults::sweepWriteFaults(space, [service, path] { return service->restoreWorks(path); }, 200);
        // Guards against a sweep that met hardly any writes and so proved nothing.
        QVERIFY2(writes > 20, qPrintable(QString::number(writes)));
        // The extra file belongs only to the old set. Its absence shows that the sweep ended with
        // a restore that went through.
        QVERIFY(!space.tree().join(u'\n').contains(QStringLiteral("extra.md")));
    }

    void aRestoreCutShortIsSettledAtTheNextStart_data() {
        QTest::addColumn<bool>("committed");
        QTest::newRow("marker row present: the new set stays") << true;
        QTest::newRow("no marker row: the old set comes back") << false;
    }

    void aRestoreCutShortIsSettledAtTheNextStart() {
        QFETCH(bool, committed);
        DataManagementSpace space;
        space.writeFile(QStringLiteral("works/old/a.md"), "old");
        const QStringList oldTree = space.tree();
        const database::WorksRestoreJournal journal(space.support);
        // The moment after the swap: the old workspace aside, the new one in place.
        QDir().mkpath(journal.folder);
        // Builds the interrupted state by hand: the old workspace now lies inside the journal
        // folder, and the next write creates the new one at the usual place.
        QVERIFY(QDir().rename(journal.workspace, journal.previous));
        space.writeFile(QStringLiteral("works/new/b.md"), "new");
        const QStringList newTree = space.tree();
        if (committed) {
            // The marker row alone decides the outcome. Both data rows leave the same folders on
            // disk.
            space.sql(QStringLiteral("INSERT INTO app_settings_entries VALUES (?, 'true', 1)"),
                      database::sqlArgs(database::WorksRestoreJournal::markerKey()));
        }
        // Closing the database and opening a new object on the same file stands for the restart.
        space.db->close();
        space.db = std::make_shared<database::AppDatabase>(QDir(space.support).filePath(database::AppDatabase::fileName()));
        run(database::settleInterruptedWorksRestoreAtStart(*space.db, space.support));
        QVERIFY(!QFileInfo::exists(journal.folder));
        // The marker row has to be gone as well, or it would make a later interrupted restore look
        // committed.
        QVERIFY(space.rows().isEmpty());
        QStringList expected = committed ? newTree : oldTree;
        // newTree was listed while the old workspace still lay in the journal folder, so those
        // lines are dropped; settling removes that folder. oldTree was taken before the folder
        // existed and is left as it is.
        expected.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("nouvra_workspace.restoring")); });
        QCOMPARE(space.tree(), expected);
    }

    void clearingTheCacheSparesEveryOnlyCopy() {
        DataManagementSpace space;
        const qint64 hourAgo = space.clock.now - 3'600'000;
        // The files have just been written, so their modification time is set back by hand.
        // setFileTime works only on an open file.
        const auto age = [&space](const QString& relative, qint64 at) {
            QFile file(QDir(space.workspace()).filePath(relative));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(at), QFileDevice::FileModificationTime));
        };
        // With no cache present the result is 0 and not an error.
        QCOMPARE(run(space.service->clearCaches()).removedFileCount, 0);
        // The names differ in what may go. a.md.bak has its original beside it, while b.md.bak is
        // the only copy. x.bak is a folder, and e.backup only resembles the suffix.
        for (const char* name : {"a.md", "a.md.bak", "b.md.bak", "c.md.tmp-999", "d.md.tmp-123", "x.bak/keep.txt", "e.backup"}) {
            space.writeFile(QStringLiteral("works/w/") + QLatin1String(name), name);
            age(QStringLiteral("works/w/") + QLatin1String(name), hourAgo);
        }
        // This temporary file is only a minute old and must stay, as it may still be in use;
        // d.md.tmp-123, an hour old, is removed.
        age(QStringLiteral("works/w/c.md.tmp-999"), space.clock.now - 60'000);
        // Fonts lie both directly in the folder and one level deeper, so the cleaning has to
        // descend into subfolders and count what it finds there.
        for (const char* font : {"cover/fonts/a.ttf", "cover/fonts/one/b.ttf", "cover/fonts/two/c.ttf"}) {
            const QString path = QDir(space.cache).filePath(QLatin1String(font));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile(path).open(QIODevice::WriteOnly);
        }
        QDir().mkpath(QDir(space.cache).filePath(QStringLiteral("online_publications")));
        QFile(QDir(space.cache).filePath(QStringLiteral("online_publications/p.gz"))).open(QIODevice::WriteOnly);
        QDir().mkpath(QDir(space.temporary).filePath(QStringLiteral("character_avatars")));
        QFile(QDir(space.temporary).filePath(QStringLiteral("character_avatars/x.png"))).open(QIODevice::WriteOnly);
        // The first two keys describe cached content and have to go with it, or they would point
        // to files that no longer exist. The third has nothing to do with the cache and must stay.
        space.preferences->writeString(QStringLiteral("online_publication_cache.meta.p"), QStringLiteral("m"));
        space.preferences->writeBool(QStringLiteral("cover_font_cached"), true);
        space.preferences->writeBool(QStringLiteral("window.kept"), true);

        // 3 fonts, 1 avatar, 1 package, a.md.bak and d.md.tmp-123.
        QCOMPARE(run(space.service->clearCaches()).removedFileCount, 7);
        QStringList left;
        // Cuts each line at its first colon and drops the first three path parts, so that a file
        // below nouvra_workspace/works/w is left with its name relative to that folder.
        for (const QString& line : space.tree()) left << line.section(u':', 0, 0).section(u'/', 3);
        // b.md.bak is back under the name b.md: an only copy is put in its original's place, not
        // deleted, and does not count among the seven removed files.
        QCOMPARE(left, (QStringList{QStringLiteral("a.md"), QStringLiteral("b.md"), QStringLiteral("c.md.tmp-999"),
                                    QStringLiteral("e.backup"), QStringLiteral("x.bak/keep.txt")}));
        QCOMPARE(space.preferences->keys(), QStringList{QStringLiteral("window.kept")});
        // The fonts folder itself goes, but its parent stays.
        QVERIFY(!QFileInfo::exists(QDir(space.cache).filePath(QStringLiteral("cover/fonts"))));
        QVERIFY(QFileInfo::exists(QDir(space.cache).filePath(QStringLiteral("cover"))));
    }

    void aFailedFlushFailsTheBackupAndLeavesNoFile() {
        DataManagementSpace space;
        space.seedLibrary();
        // A second service over the same database and folders, whose editor hook fails for one of
        // the five seeded works. It borrows the clock by pointer, so space has to outlive it.
        DataManagementServiceParams params;
        params.database = space.db;
        params.folders = {space.support, space.temporary, space.cache};
        params.clock = &space.clock;
        params.editors.flushWork = [](QString workId) -> QCoro::Task<void> {
            if (workId == u"w2") throw StateError(QStringLiteral("editor could not save"));
            co_return;
        };
        IoDataManagementService service(std::move(params));
        const QString target = space.dir.filePath(QStringLiteral("out"));
        QCOMPARE(dataFailureMessage([](IoDataManagementService& s, QString at) -> QCoro::Task<void> {
                     // The hook's error comes out with its text unchanged, so the user can be told
                     // why the backup stopped.
                     co_await s.backupWorks(at);
                 }(service, target)),
                 QStringLiteral("editor could not save"));
        // The failed backup leaves no package in the target folder, finished or partial.
        QVERIFY(QDir(target).entryList(QDir::Files).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DataManagementServiceTest)
#include "data_management_service_test.moc"
