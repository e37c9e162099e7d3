/*
 * Exercises restoring a work from a portable backup archive, against a fixture with a SQLite
 * database and real files. The usual path is to take an archive with createBackup, change the work
 * or arm a failure through the fixture's switches or a SQL trigger, call restoreBackup, and then
 * compare rows, file texts and leftover names. A restore writes its files under new names
 * containing "restore", lists them in a staging record in app_settings_entries, and switches the
 * rows over last. Many tests therefore look for such names, for that record, and for a difference
 * between two fixture.everything() snapshots. The archive has to be taken before the work is
 * changed, or there would be nothing to bring back.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "portable_backup_fixture.h"

#include "core/json.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/data/portable_restore_staging.h"
#include "features/story/data/chapter_document_id.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace portable_work_restore_test {

using namespace portable_backup_fixture;

// Turns a failure into text that a test can compare. An AppError gives its code, a space and its
// message, so section(u' ', 0, 0) of the result is the bare code. An action that does not throw
// gives an empty string, which is how edgeCases can use an empty code for the cases that have to
// succeed.
QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.code() + u' ' + error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// The same archive with its payload changed, optionally of another work id
// and with one object under another name.
PortableWorkBackupArchive withPayload(const PortableWorkBackupArchive& archive,
                                      const std::function<void(json::Json&)>& change, QString workId = {},
                                      const QString& renamedFrom = {}, const QString& renamedTo = {}) {
    // The change is made on a copy, so the archive passed in can be used again.
    json::Json payload = archive.manifest().workPayload();
    change(payload);
    // The rename is applied to the manifest's object list and to the entries alike, so both go on
    // naming the same objects. Hash and size are carried over as they are, since only the name
    // changes and not the bytes. Without a rename both names are empty and each path comes back as
    // it was.
    const auto renamed = [&](const QString& path) { return path == renamedFrom ? renamedTo : path; };
    std::vector<PortableBackupObject> objects;
    for (const PortableBackupObject& object : archive.manifest().objects()) {
        objects.emplace_back(renamed(object.logicalPath()), object.sha256(), object.sizeBytes(), object.mimeType());
    }
    PortableWorkBackupArchive::Entries entries;
    for (const QString& path : archive.paths()) {
        entries.emplace_back(renamed(path), archive.read(path));
    }
    // An empty id means the archive keeps its own work id.
    if (workId.isEmpty()) {
        workId = archive.manifest().workId();
    }
    return PortableWorkBackupArchive(PortableWorkBackupManifest(std::move(objects), workId, payload), entries);
}

// The local changes made after archive A was taken.
void changeTheWork(BackupFixture& fixture) {
    // One change of each kind: an edited chapter, a deleted one, an added one, other cover
    // metadata and another work row. The number of chapters stays six (c2 goes, c7 comes), so a
    // count alone cannot tell the two states apart. The later checks rely on these values: the
    // archive holds preset 2 and revision 3, not 5 and 4.
    fixture.setChapterText(QStringLiteral("c1"), QStringLiteral("a later text\n"));
    fixture.sql(QStringLiteral("DELETE FROM story_chapters WHERE id = 'c2'"));
    fixture.addChapter(QStringLiteral("c7"), 6, QStringLiteral("markdown"), QStringLiteral("new chapter\n"));
    fixture.sql(QStringLiteral("UPDATE story_work_covers SET metadata_json = '{\"preset\":5}'"));
    fixture.sql(QStringLiteral("UPDATE story_works SET title = 'renamed', revision = 4"));
}

// Files and folders alike: a staged folder left empty is a leftover too.
QStringList filesNamed(const QString& root, const QString& part) {
    QStringList found;
    // Only the last path segment is compared with the part. For "restore-", the folder
    // chapter_assets/restore-id1 is found, but the image restore-id1/c1/a.png inside it is not, so
    // a count of the results is a count of names and not of all files below them.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().contains(part)) {
            found << path;
        }
    }
    return found;
}

// Builds the text that a safety row holds: the encoded manifest as a string and each object as
// Base64 under its path. Tests use it to plant a row of their own, either damaged, under another
// work's key, or taken from an older state.
QString safetyDocumentOf(const PortableWorkBackupArchive& archive) {
    json::Json objects = json::Json::object();
    for (const QString& path : archive.paths()) {
        objects[json::toUtf8(path)] = archive.read(path).toBase64().toStdString();
    }
    json::Json document = json::Json::object();
    document["manifest"] = archive.manifest().encode().toStdString();
    document["objects"] = objects;
    return json::dumpCompactText(document);
}

// The staged document ids the work's staging record lists.
QStringList recordedDocuments(BackupFixture& fixture) {
    // Without a record the list stays empty. The ids are sorted at the end, so the result does not
    // depend on the order in which the record was written.
    const auto row = run(fixture.db->selectFirst<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(portableRestoreStagingKey(kBackupWork))));
    QStringList ids;
    if (row) {
        const json::Json record = json::parse(row->valueJson).value();
        for (const json::Json& document : record.at("documents")) {
            ids << json::toQString(document.at("id").get<std::string>());
        }
    }
    ids.sort();
    return ids;
}

// Looks for the row itself, so a record that is present but lists nothing still counts. A test
// that expects false demands that the row is gone.
bool stagingRecorded(BackupFixture& fixture) {
    return run(fixture.db->selectFirst<database::AppSettingsEntry>(
                   QStringLiteral("WHERE key = ?"), database::sqlArgs(portableRestoreStagingKey(kBackupWork))))
        .has_value();
}

// A clean-up that deletes nothing leaves the disk as a process killed before
// the row transaction's commit does.
void refuseEveryDeletion(BackupFixture& fixture, bool refuse) {
    // Documents, chapter images and covers are refused by three separate switches, and all three
    // are needed for the clean-up to leave the disk alone. The one letter is enough for the
    // documents because the chapter ids used here start with c, and so do staged names such as
    // c1.restore.id1.
    fixture.files->refuseDeleteOf = refuse ? QStringLiteral("c") : QString();
    fixture.files->refuseAssetDeletes = refuse;
    fixture.faultyCovers->refuseDeletes = refuse;
}

}  // namespace portable_work_restore_test

using namespace portable_work_restore_test;

// Qt Test first runs the slot ending in _data to fill the table and then calls the slot of the
// same name once per row. Every test slot builds its own BackupFixture, so neither rows nor armed
// failures pass from one to the next.
class PortableWorkRestoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresTheArchiveOverALaterWork() {
        BackupFixture fixture;
        // The cover design has to name its background image before the archive is taken. A restore
        // of a cover whose design lacks that reference is refused with
        // portable_backup_cover_background_reference_missing, as a row of
        // everyFailureLeavesTheWorkAsItWas shows.
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        changeTheWork(fixture);
        // A history snapshot of c1, both file and row, added after the archive was taken. The
        // archive knows nothing of it, so it shows whether a restore removes more than it
        // replaces.
        fixture.disk->writeChapterContent(QStringLiteral("c1.snapshot.s1"), QStringLiteral("old"), kBackupWork);
        fixture.sql(QStringLiteral("INSERT INTO story_content_snapshots (id, work_id, chapter_id, snapshot_path, "
                                   "content_hash, created_at) VALUES ('s1', 'w1', 'c1', 'p', 'h', 5)"));
        // The second argument is a callback that the restore calls at two points on its way and
        // that stops it by throwing. The empty one lets it run to the end.
        run(backups.restoreBackup(archive, [] {}, kBackupWork));

        const json::Json& payload = archive.manifest().workPayload();
        database::StoryWork work = run(fixture.db->selectSingle<database::StoryWork>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(kBackupWork)));
        const database::StoryWorkCover cover = run(fixture.db->selectSingle<database::StoryWorkCover>(
            QStringLiteral("WHERE work_id = ?"), database::sqlArgs(kBackupWork)));
        // The restored cover gets a new id instead of reusing the live one. Preset 2 comes from
        // the archive; changeTheWork had set 5.
        QVERIFY(cover.coverId.startsWith(u"restore-"));
        QCOMPARE(cover.metadataJson, QStringLiteral("{\"preset\":2}"));
        QCOMPARE(cover.createdAt, 160);
        const cover::CoverAssetRef thumbnail =
            fixture.covers->resolveRef(cover.coverId, cover::CoverAssetKind::ThumbnailPng, kBackupWork);
        // The work row names the thumbnail by its absolute path and the cover row by its relative
        // path. Both have to follow the new cover id.
        QCOMPARE(work.coverUri, std::optional<QString>(thumbnail.absolutePath));
        QCOMPARE(cover.thumbnailPath, std::optional<QString>(thumbnail.relativePath));
        const QString newBackground =
            fixture.covers->resolveRef(cover.coverId, cover::CoverAssetKind::BackgroundImage, kBackupWork).absolutePath;
        const QString design = fixture.covers->readDesignJson(cover.coverId, kBackupWork).value();
        // The background path occurs twice in the design, once as an object's value and once
        // inside a nested array, and both must point to the new image. A single arg() fills both,
        // because it replaces every occurrence of %1.
        QCOMPARE(design, QStringLiteral(R"({"title":"长夜","layers":[{"image":"%1"},["%1"]]})").arg(newBackground));
        QCOMPARE(fixture.covers->readBinaryAsset(cover.coverId, cover::CoverAssetKind::BackgroundImage, kBackupWork),
                 std::optional<QByteArray>("BG"));
        // The cover path depends on the new cover id and was checked above. With it cleared, every
        // other field of the row must equal the archived one.
        work.coverUri.reset();
        QCOMPARE(work, portable_rows::readWork(payload.at("work"), kBackupWork));

        const auto chapters = run(fixture.db->selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = 'w1' ORDER BY sort_order")));
        QCOMPARE(chapters.size(), payload.at("chapters").size());
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            // Rows and payload are matched by position, so the chapters in the payload have to be
            // in sort_order too.
            database::StoryChapter expected = portable_rows::readChapter(payload.at("chapters")[i], kBackupWork);
            const story::ChapterContentFormat format = portableChapterFormat(expected.contentFormat);
            // The document id is worked out from the row's content path, not assumed to be the
            // chapter id. A restored chapter lives in a document such as c1.restore.id1, so the
            // live c1 file is not overwritten.
            const QString documentId = story::chapterDocumentIdForRead(chapters[i].id, chapters[i].contentPath, format);
            QVERIFY2(documentId.startsWith(expected.id + QStringLiteral(".restore.")), qPrintable(documentId));
            const QString text = fixture.disk->readChapterContent(documentId, kBackupWork, format).value();
            // The hash must fit the text now on disk. It can differ from the archived hash,
            // because image links in the text are rewritten during the restore.
            QCOMPARE(chapters[i].contentHash, std::optional<QString>(fnv::contentHash(text)));
            QString original = QString::fromUtf8(archive.read(portableChapterObjectPath(expected.id, format)));
            // No restored text may still link to a live image, or a later change to that image
            // would change the restored chapter too. Texts that named image A must now name a copy
            // in a staged folder.
            QVERIFY(!text.contains(fixture.imageA) && !text.contains(fixture.imageB));
            if (original.contains(fixture.imageA)) {
                QVERIFY(text.contains(u"/chapter_assets/restore-"));
            }
            // Path and hash belong to this restore and were checked above. They are taken from the
            // row so that the comparison covers all the other fields.
            expected.contentPath = chapters[i].contentPath;
            expected.contentHash = chapters[i].contentHash;
            QCOMPARE(chapters[i], expected);
        }
        const QString c1Text = fixture.disk
                                   ->readChapterContent(story::chapterDocumentIdForRead(
                                                            QStringLiteral("c1"), chapters[0].contentPath,
                                                            story::ChapterContentFormat::Markdown),
                                                        kBackupWork)
                                   .value();
        // Cuts the link target out of the Markdown. With "![x](/p/a.png) end", field 1 after
        // splitting at the opening bracket is "/p/a.png) end", and the part before the closing
        // bracket is "/p/a.png". This needs the image link to hold the first opening bracket of
        // the text.
        const QString stagedA = c1Text.section(u'(', 1, 1).section(u')', 0, 0);
        QVERIFY(QFileInfo(stagedA).isFile());
        // With the old path put back, the text must equal the archived one, which shows that the
        // link is all the restore changed in it.
        QCOMPARE(QString(c1Text).replace(stagedA, fixture.imageA),
                 QString::fromUtf8(archive.read(QStringLiteral("chapters/c1.md"))));

        QCOMPARE(run(fixture.db->selectRows<database::StoryChapterCard>(QStringLiteral("WHERE work_id = 'w1'"))).front(),
                 portable_rows::readChapterCard(payload.at("chapterCards")[0], kBackupWork));
        QCOMPARE(run(fixture.db->selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = 'w1'"))).size(), 3u);
        QCOMPARE(run(fixture.db->selectRows<database::StoryGraphEdge>()).front(),
                 portable_rows::readGraphEdge(payload.at("graphEdges")[0]));
        QCOMPARE(run(fixture.db->selectRows<database::StoryGraphNode>(QStringLiteral("WHERE graph_id = 'g1'"))).size(), 2u);
        // The other work's graph is untouched.
        QCOMPARE(run(fixture.db->selectRows<database::StoryGraphNode>(QStringLiteral("WHERE graph_id = 'g9'"))).size(), 1u);
        // A chapter the archive does not hold loses its row, not its file.
        QVERIFY(run(fixture.db->selectRows<database::StoryChapter>(QStringLiteral("WHERE id = 'c7'"))).empty());
        QVERIFY(fixture.disk->chapterExists(QStringLiteral("c7"), story::ChapterContentFormat::Markdown, kBackupWork));
        // Chapter history survives.
        QCOMPARE(run(fixture.db->selectRows<database::StoryContentSnapshot>()).size(), 1u);
        QVERIFY(fixture.disk->chapterExists(QStringLiteral("c1.snapshot.s1"), story::ChapterContentFormat::Markdown,
                                            kBackupWork));
        // Restored unchanged, the work captures to the same rows once more.
        const PortableWorkBackupArchive again = run(backups.createBackup(kBackupWork));
        QVERIFY(again.manifest().workPayload().at("graphs") == payload.at("graphs"));
    }

    // A restore first saves the work's present state as a safety copy. That copy is an archive
    // like any other, so restoring it undoes the restore.
    void safetyCopyBringsThePreRestoreWorkBack() {
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        // Before the first restore there is no safety copy, and reading it gives an empty
        // optional, not an error.
        QVERIFY(!run(backups.readSafetyBackup(kBackupWork)));
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        changeTheWork(fixture);
        // Taken from the same state the restore is about to save, this archive is the yardstick
        // for the safety copy. The comparison of the encoded manifests only works as long as two
        // captures of one state encode alike, so nothing such as the time of capture may go into a
        // manifest.
        const PortableWorkBackupArchive before = run(backups.createBackup(kBackupWork));
        run(backups.restoreBackup(archive, [] {}, kBackupWork));
        const std::optional<PortableWorkBackupArchive> safety = run(backups.readSafetyBackup(kBackupWork));
        QVERIFY(safety);
        QCOMPARE(safety->manifest().encode(), before.manifest().encode());
        QCOMPARE(safety->paths(), before.paths());
        // The safety copy was read into memory beforehand, so it does not matter that this restore
        // saves one of its own.
        run(backups.restoreBackup(*safety, [] {}, kBackupWork));
        const auto chapters = run(fixture.db->selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = 'w1' ORDER BY sort_order")));
        // Six again, but a different six: c2 is missing and c7 is the last, as it was just before
        // the first restore.
        QCOMPARE(chapters.size(), 6u);
        QCOMPARE(chapters[0].id, QStringLiteral("c1"));
        QCOMPARE(fixture.disk->readChapterContent(
                     story::chapterDocumentIdForRead(QStringLiteral("c1"), chapters[0].contentPath,
                                                     story::ChapterContentFormat::Markdown),
                     kBackupWork),
                 std::optional<QString>(QStringLiteral("a later text\n")));
        QCOMPARE(chapters.back().id, QStringLiteral("c7"));
        QCOMPARE(run(fixture.db->selectSingle<database::StoryWork>(QStringLiteral("WHERE id = 'w1'"))).title,
                 QStringLiteral("renamed"));
    }

    void safetyCopyOfAnotherWorkOrWithBadBase64IsRefused_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        QTest::newRow("another work") << "another work" << "portable_backup_safety_work_mismatch";
        QTest::newRow("a character outside Base64") << "bad base64" << "portable_backup_manifest_invalid";
        QTest::newRow("Base64 going on after its padding") << "base64 after padding"
                                                            << "portable_backup_manifest_invalid";
    }
    void safetyCopyOfAnotherWorkOrWithBadBase64IsRefused() {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.restorer();
        QString document = safetyDocumentOf(run(backups.createBackup(kBackupWork)));
        if (fault == u"bad base64") {
            // Makes sure the text to be damaged is there. QString::replace does nothing without a
            // match, and the test would then read an undamaged document. The other Base64 case
            // edits the same string.
            QVERIFY(document.contains(QStringLiteral("\"UE5HLUE=\"")));
            // The asterisk is not in the Base64 alphabet. Qt's decoder skips such characters by
            // default, so this case only passes when decoding is strict.
            document.replace(QStringLiteral("\"UE5HLUE=\""), QStringLiteral("\"UE5H*UE=\""));
        } else if (fault == u"base64 after padding") {
            // Characters after the closing = must be refused as well, not dropped or decoded as a
            // second value.
            document.replace(QStringLiteral("\"UE5HLUE=\""), QStringLiteral("\"UE5HLUE=QQ==\""));
        }
        // The document is that of w1 in every case. Stored under the key of w2 it is sound in
        // itself but belongs to the wrong work, and that is the mismatch to be found.
        const QString key = fault == u"another work" ? QStringLiteral("cloud_backup.safety.w2")
                                                     : QStringLiteral("cloud_backup.safety.w1");
        fixture.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES (?, ?, 1)"),
                    database::sqlArgs(key, document));
        // Field 2 of the key split at the dots is the work id: "cloud_backup.safety.w2" gives
        // "w2".
        const QString workId = key.section(u'.', 2);
        QCOMPARE(failureOf([&] { run(backups.readSafetyBackup(workId)); }).section(u' ', 0, 0), code);
    }

    // Each step failing in turn leaves the rows and files exactly as they were.
    void everyFailureLeavesTheWorkAsItWas_data() {
        // The first column selects what to break, the second is what the failure text has to start
        // with. A plain "fault" is the message raised by a trigger; it may stand anywhere in the
        // text, as the database error can put words before it.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("safety row write") << "table app_settings_entries" << "fault";
        QTest::newRow("safety read-back differs") << "safety read-back" << "portable_backup_safety_verification_failed";
        QTest::newRow("changed after the safety copy") << "target changed" << "portable_backup_restore_target_changed";
        QTest::newRow("first image write") << "asset 1" << "injected_asset_write";
        QTest::newRow("last image write") << "asset 2" << "injected_asset_write";
        QTest::newRow("first chapter write") << "chapter 1" << "injected_chapter_write";
        QTest::newRow("last chapter write") << "chapter 6" << "injected_chapter_write";
        QTest::newRow("cover background write") << "background" << "injected_background";
        QTest::newRow("cover bundle after its design") << "bundle" << "injected_bundle";
        QTest::newRow("design without its background")
            << "no background reference" << "portable_backup_cover_background_reference_missing";
        QTest::newRow("check at its first call") << "check 1" << "injected_check";
        // One row per table the restore writes to, so that a failure at any of them has to undo
        // what was written to the others.
        for (const char* table : {"story_works", "story_chapters", "story_chapter_cards", "story_blocks",
                                  "story_graphs", "story_graph_nodes", "story_graph_edges", "story_work_covers"}) {
            QTest::newRow(table) << QStringLiteral("table ") + QLatin1String(table) << "fault";
        }
        QTest::newRow("check at its second call") << "check 2" << "injected_check";
    }
    void everyFailureLeavesTheWorkAsItWas() {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        BackupFixture fixture;
        // This one case needs a design that does not name its background; in all others that would
        // stop the restore before it reaches the failure under test.
        if (fault != u"no background reference") {
            fixture.mentionBackgroundInDesign();
        }
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        changeTheWork(fixture);
        // Taken after the local changes, so a failed restore has to leave the later work in place,
        // not the archived one.
        const QString before = fixture.everything();
        int checks = 0;
        // Zero means that no call fails: the counter is raised before it is compared, so the first
        // call already compares 1.
        int failCheck = 0;
        if (fault.startsWith(u"table ")) {
            const QString table = fault.section(u' ', 1);
            // The work row is updated, every other row inserted.
            const QString op = table == u"story_works" ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
            // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the
            // transaction open. Rows written before it vanish only if the restore rolls back. The
            // trigger is temporary and exists only on the fixture's connection.
            fixture.sql(QStringLiteral("CREATE TEMP TRIGGER restore_fault BEFORE %1 ON %2 BEGIN "
                                       "SELECT RAISE(ABORT, 'fault'); END")
                            .arg(op, table));
        } else if (fault == u"safety read-back") {
            // As soon as the safety row is inserted, its value is replaced by the document of the
            // older archive. That document is well formed, so only a comparison with the state
            // just captured can reveal it. SQLite allows no bound parameters inside a trigger, so
            // the text is put in as a quoted literal and must not contain a single quote.
            fixture.sql(QStringLiteral("CREATE TEMP TRIGGER restore_fault AFTER INSERT ON app_settings_entries BEGIN "
                                       "UPDATE app_settings_entries SET value_json = ? WHERE key = NEW.key; END")
                            .replace(u'?', u'\'' + safetyDocumentOf(archive) + u'\''));
        } else if (fault == u"target changed") {
            // Stands for an edit that arrives between the safety copy and the switch of the rows.
            // Such an edit is not in the safety copy, so going on would lose it for good.
            fixture.sql(QStringLiteral("CREATE TEMP TRIGGER restore_fault AFTER INSERT ON app_settings_entries BEGIN "
                                       "UPDATE story_blocks SET title = 'meanwhile' WHERE id = 'b2'; END"));
        } else if (fault.startsWith(u"asset ")) {
            fixture.files->failAssetWrite = fault.section(u' ', 1).toInt();
        } else if (fault.startsWith(u"chapter ")) {
            fixture.files->failChapterWrite = fault.section(u' ', 1).toInt();
        } else if (fault == u"background") {
            fixture.faultyCovers->failBackgroundWrite = true;
        } else if (fault == u"bundle") {
            fixture.faultyCovers->failBundleAfterDesign = true;
        } else if (fault.startsWith(u"check ")) {
            failCheck = fault.section(u' ', 1).toInt();
        }
        // Counts through a reference, so the number of calls outlives the callback object that is
        // passed along.
        const auto check = [&checks, failCheck] {
            if (++checks == failCheck) {
                throw injectedFault(QStringLiteral("check"));
            }
        };
        const QString failure = failureOf([&] { run(backups.restoreBackup(archive, check, kBackupWork)); });
        QVERIFY2(failure.startsWith(expected) || (expected == u"fault" && failure.contains(u"fault")),
                 qPrintable(failure));
        // The edit made by the trigger is not the restore's to undo. It is put back to the empty
        // title by hand so that the snapshots can be compared.
        if (fault == u"target changed") {
            fixture.sql(QStringLiteral("UPDATE story_blocks SET title = '' WHERE id = 'b2'"));
        }
        QCOMPARE(fixture.everything(), before);
        // Chapter documents are named with ".restore.id", image folders and covers with
        // "restore-", so both patterns are needed to see every staged name. The record is checked
        // apart from these, as it is a row and not a file.
        QCOMPARE(filesNamed(fixture.root, QStringLiteral(".restore.id")), QStringList());
        QCOMPARE(filesNamed(fixture.root, QStringLiteral("restore-")), QStringList());
        QVERIFY(!stagingRecorded(fixture));
        // The work's lock may still be held for a moment when the failure reaches the test.
        // qWaitFor keeps processing events until it is free or the wait times out. A lock that
        // stayed held would block the next restore of this work.
        QVERIFY(!backups.mutexFor(kBackupWork)->isLocked() || QTest::qWaitFor([&] {
            return !backups.mutexFor(kBackupWork)->isLocked();
        }));
    }

    // One staged document that cannot be deleted does not keep the others on disk.
    void cleanUpDeletesEverythingItCan() {
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        const QString before = fixture.everything();
        // Only the staged document of c1 resists deletion. The clean-up has to go on past that
        // failure to the other documents, the images and the cover.
        fixture.files->refuseDeleteOf = QStringLiteral("c1.restore.");
        // Fails at the first call. By then the chapter documents are already on disk, so the
        // clean-up has work to do.
        const auto check = [] { throw injectedFault(QStringLiteral("check")); };
        QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, check, kBackupWork)); }).startsWith(u"injected_check"));
        const QStringList left = filesNamed(fixture.root, QStringLiteral(".restore.id"));
        QCOMPARE(left.size(), 1);
        QVERIFY(QFileInfo(left.front()).fileName().startsWith(u"c1.restore."));
        // The one file that could not be deleted is removed by hand; with it gone, the work must
        // be exactly as before.
        QFile::remove(left.front());
        QCOMPARE(fixture.everything(), before);
    }

    // What a restore killed between staging and commit left goes at the start
    // of the next restore of the work, whether that one commits or fails.
    void nextRestoreDeletesWhatAKilledRestoreStaged_data() {
        QTest::addColumn<bool>("nextCommits");
        QTest::newRow("next restore commits") << true;
        QTest::newRow("next restore fails at its check") << false;
    }
    void nextRestoreDeletesWhatAKilledRestoreStaged() {
        QFETCH(bool, nextCommits);
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        changeTheWork(fixture);
        const QString before = fixture.everything();
        // Has to come before the failing restore. Otherwise its own clean-up would remove the
        // staged files, and there would be nothing left for the next restore to sweep.
        refuseEveryDeletion(fixture, true);
        int checks = 0;
        const auto failInTheTransaction = [&checks] {
            // The second call is used because everything has been staged by then and the rows have
            // not been committed, which is the state a killed process leaves.
            if (++checks == 2) {
                throw injectedFault(QStringLiteral("check"));
            }
        };
        QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, failInTheTransaction, kBackupWork)); })
                    .startsWith(u"injected_check"));
        // No name can match both patterns, as one has a dot and the other a hyphen after
        // "restore", so nothing is counted twice.
        const QStringList killed =
            filesNamed(fixture.root, QStringLiteral(".restore.id")) + filesNamed(fixture.root, QStringLiteral("restore-id"));
        // At least 11 leftovers, six of them the chapter documents. The bound keeps the loop below
        // from passing on a nearly empty list.
        QVERIFY2(killed.size() >= 6 + 1 + 4, qPrintable(killed.join(u'\n')));
        QVERIFY(stagingRecorded(fixture));

        refuseEveryDeletion(fixture, false);
        if (nextCommits) {
            run(backups.restoreBackup(archive, [] {}, kBackupWork));
        } else {
            // Fails at the first call, so the leftovers can only disappear if the sweep runs
            // before that call and does not depend on the commit.
            const auto failAtOnce = [] { throw injectedFault(QStringLiteral("check")); };
            QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, failAtOnce, kBackupWork)); })
                        .startsWith(u"injected_check"));
        }
        // Each old name has to be gone, and the new restore may not use one of them again.
        for (const QString& path : killed) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
        QVERIFY(!stagingRecorded(fixture));
        if (!nextCommits) {
            QCOMPARE(fixture.everything(), before);
            return;
        }
        const auto chapters = run(fixture.db->selectRows<database::StoryChapter>(QStringLiteral("WHERE work_id = 'w1'")));
        QCOMPARE(chapters.size(), 6u);
        // Exactly six documents, one for each chapter: those of the restore that committed and
        // none of the killed one.
        QCOMPARE(filesNamed(fixture.root, QStringLiteral(".restore.id")).size(), 6);
        for (const database::StoryChapter& chapter : chapters) {
            const story::ChapterContentFormat format = portableChapterFormat(chapter.contentFormat);
            const QString text =
                fixture.disk
                    ->readChapterContent(story::chapterDocumentIdForRead(chapter.id, chapter.contentPath, format),
                                         kBackupWork, format)
                    .value();
            QCOMPARE(chapter.contentHash, std::optional<QString>(fnv::contentHash(text)));
            // A text with image links had its paths rewritten and cannot equal the archived one.
            // The others must match it exactly.
            if (!text.contains(u"chapter_assets/")) {
                QCOMPARE(text, QString::fromUtf8(archive.read(portableChapterObjectPath(chapter.id, format))));
            }
        }
    }

    // A name the sweep could not delete stays in the record of the restore
    // after it, whether that one commits or fails, until a later sweep.
    void namesTheSweepCouldNotDeleteStayRecorded_data() {
        QTest::addColumn<bool>("nextCommits");
        QTest::newRow("next restore commits") << true;
        QTest::newRow("next restore fails at its check") << false;
    }
    void namesTheSweepCouldNotDeleteStayRecorded() {
        QFETCH(bool, nextCommits);
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        int checks = 0;
        const auto failInTheTransaction = [&checks] {
            // The counter runs on across both restores, so every even call fails. In the first
            // restore call 1 passes and call 2 throws; in the second, if it uses this callback,
            // call 3 passes and call 4 throws. Both thus stop after staging.
            if (++checks % 2 == 0) {
                throw injectedFault(QStringLiteral("check"));
            }
        };
        refuseEveryDeletion(fixture, true);
        QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, failInTheTransaction, kBackupWork)); })
                    .startsWith(u"injected_check"));
        const QStringList killed = filesNamed(fixture.root, QStringLiteral("c1.restore.id"));
        QCOMPARE(killed.size(), 1);

        refuseEveryDeletion(fixture, false);
        // From here on only staged documents of c1 resist. That hits the sweep of the old one and,
        // if the next restore fails, the clean-up of its own new one.
        fixture.files->refuseDeleteOf = QStringLiteral("c1.restore.");
        if (nextCommits) {
            run(backups.restoreBackup(archive, [] {}, kBackupWork));
        } else {
            QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, failInTheTransaction, kBackupWork)); })
                        .startsWith(u"injected_check"));
        }
        QVERIFY(QFileInfo::exists(killed.front()));
        const QStringList recorded = recordedDocuments(fixture);
        // After a commit only the old document is recorded, since the new one is now in use by the
        // row of c1. After a failure both are leftovers, so the record holds the old name and the
        // new one. Losing either would leave a file that no later sweep could find.
        QCOMPARE(recorded.size(), nextCommits ? 1 : 2);
        // completeBaseName cuts off only the last suffix, so a file of c1.restore.id1 gives that
        // whole id, while baseName would give just "c1".
        QVERIFY(recorded.contains(QFileInfo(killed.front()).completeBaseName()));
        for (const QString& id : recorded) {
            QVERIFY2(fixture.disk->chapterExists(id, story::ChapterContentFormat::Markdown, kBackupWork), qPrintable(id));
        }

        // With nothing refused any more, the next restore sweeps every recorded name, and the
        // record itself has to go with them.
        fixture.files->refuseDeleteOf.clear();
        run(backups.restoreBackup(archive, [] {}, kBackupWork));
        for (const QString& id : recorded) {
            QVERIFY2(!fixture.disk->chapterExists(id, story::ChapterContentFormat::Markdown, kBackupWork), qPrintable(id));
        }
        QVERIFY(!stagingRecorded(fixture));
    }

    // Names a row or a chapter text still uses, and names of other kinds,
    // stay whatever a staging record says; only the unused staged one goes.
    void sweepKeepsEveryFileInUse() {
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        // This restore makes the live rows point to documents, images and a cover with staged
        // names. Listed in a record below, they look like leftovers, and only their use can save
        // them.
        run(backups.restoreBackup(archive, [] {}, kBackupWork));
        PortableRestoreStaging staging;
        for (const database::StoryChapter& chapter :
             run(fixture.db->selectRows<database::StoryChapter>(QStringLiteral("WHERE work_id = 'w1'")))) {
            const story::ChapterContentFormat format = portableChapterFormat(chapter.contentFormat);
            staging.documents.push_back({story::chapterDocumentIdForRead(chapter.id, chapter.contentPath, format), format});
        }
        // A plain chapter id is not a staged name, so it has to be kept. The next entry has a
        // staged name that no row uses, and it is the only one the sweep may delete.
        staging.documents.push_back({QStringLiteral("c1"), story::ChapterContentFormat::Markdown});
        staging.documents.push_back({QStringLiteral("c1.restore.stale"), story::ChapterContentFormat::Markdown});
        // The first image is linked from a restored chapter and the second is a live one. The
        // other two begin like a staged folder but lead out of it:
        // chapter_assets/restore-id9/../c1/a.png cleans to chapter_assets/c1/a.png. A test of the
        // beginning alone would let the live image be deleted.
        staging.assets = {QStringLiteral("chapter_assets/restore-id1/c1/a.png"), QStringLiteral("chapter_assets/c1/a.png"),
                          QStringLiteral("chapter_assets/restore-id9/../c1/a.png"),
                          QStringLiteral("chapter_assets/restore-id9/..\\c1\\a.png")};
        staging.coverIds = {
            run(fixture.db->selectSingle<database::StoryWorkCover>(QStringLiteral("WHERE work_id = 'w1'"))).coverId};
        // Confirms that the first listed image exists under this very name. The test relies on the
        // fixture giving out its ids in a fixed order; with another id the entry would name
        // nothing and prove nothing.
        QVERIFY(QFileInfo::exists(fixture.root + QStringLiteral("/works/w1/chapter_assets/restore-id1/c1/a.png")));
        // Taken before the stale document is written, so the equal snapshot at the end requires
        // that document to be gone and everything else to be there.
        const QString before = fixture.everything();
        const QString stale =
            fixture.disk->writeChapterContent(QStringLiteral("c1.restore.stale"), QStringLiteral("x"), kBackupWork)
                .absolutePath;
        run(recordPortableRestoreStaging(*fixture.db, kBackupWork, staging));

        // Stopping at the first call keeps the second restore from changing any row, so the
        // difference left on disk is the work of the sweep alone.
        const auto failAtOnce = [] { throw injectedFault(QStringLiteral("check")); };
        QVERIFY(failureOf([&] { run(backups.restoreBackup(archive, failAtOnce, kBackupWork)); })
                    .startsWith(u"injected_check"));
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(fixture.everything(), before);
        QVERIFY(!stagingRecorded(fixture));
    }

    void edgeCases_data() {
        // An empty code means that the restore has to succeed.
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QString>("code");
        QTest::newRow("work that does not exist") << "new work" << "";
        QTest::newRow("archive of another work") << "another work" << "portable_backup_work_mismatch";
        QTest::newRow("local chapter file missing") << "missing file" << "portable_backup_chapter_source_changed";
        QTest::newRow("orphan chapter document") << "orphan" << "portable_backup_orphan_chapter_exists";
        QTest::newRow("no attachments key") << "no attachments" << "";
        QTest::newRow("asset path climbing out") << "climbing asset" << "portable_backup_asset_path_invalid";
        // Each of these, once cleaned, lands on the live image of c1.
        QTest::newRow("asset path back out of its staging folder")
            << "asset chapter_assets/../c1/a.png" << "portable_backup_asset_path_invalid";
        // With a staging folder put in, chapter_assets/restore-id1/x/../../c1/a.png cleans to
        // chapter_assets/c1/a.png, which is the live image. Backslashes separate folders on
        // Windows, so they have to be refused like the slashes.
        QTest::newRow("asset path with backslashes")
            << "asset chapter_assets/x\\..\\..\\c1\\a.png" << "portable_backup_asset_path_invalid";
        QTest::newRow("asset path with an empty segment")
            << "asset chapter_assets//c1/a.png" << "portable_backup_asset_path_invalid";
        QTest::newRow("absolute asset path") << "absolute asset" << "portable_backup_attachments_invalid";
        QTest::newRow("chapter id with a slash") << "slash id" << "chapter_document_id_invalid";
        QTest::newRow("work id with a slash") << "slash work" << "chapter_document_id_invalid";
        // A missing label is accepted on an edge and restored as an empty string, but refused on a
        // node.
        QTest::newRow("edge without label") << "edge label" << "";
        QTest::newRow("node without label") << "node label" << "portable_backup_payload_invalid";
    }
    void edgeCases() {
        QFETCH(QString, edge);
        QFETCH(QString, code);
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        QString target = kBackupWork;
        // Removes the rows of w1 and leaves its files alone. Dependent rows go first and the work
        // row last. In LIKE the underscore stands for any one character, so 'g_' matches g1 and
        // also g9, which belongs to the other work and is therefore excluded. Some entries carry
        // their own WHERE clause; the tables without one are emptied.
        const auto dropWork = [&fixture] {
            for (const char* table : {"story_graph_edges", "story_graph_nodes WHERE graph_id LIKE 'g_' AND graph_id != 'g9'",
                                      "story_graphs WHERE work_id = 'w1'", "story_chapter_cards", "story_blocks",
                                      "story_chapters", "story_work_covers", "story_works WHERE id = 'w1'"}) {
                fixture.sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            }
        };
        if (edge == u"new work") {
            dropWork();
            // A new work has neither rows nor files. The orphan case below drops only the rows, so
            // chapter documents without a row remain, and the restore must refuse to go on over
            // them.
            fixture.disk->deleteWorkFiles(kBackupWork);
        } else if (edge == u"another work") {
            target = QStringLiteral("w2");
        } else if (edge == u"missing file") {
            // The row of c2 stays while its file goes, so the present state cannot be captured and
            // no safety copy can be made.
            fixture.disk->deleteChapterFile(QStringLiteral("c2"), kBackupWork, story::ChapterContentFormat::RawText);
        } else if (edge == u"orphan") {
            dropWork();
        } else if (edge == u"no attachments") {
            archive = withPayload(archive, [](json::Json& payload) { payload.erase("attachments"); });
        } else if (edge == u"climbing asset") {
            archive = withPayload(archive, [](json::Json& payload) {
                // Seen from works/w1, this path leads to works/x.png, outside the work's own
                // folder.
                payload["attachments"][1]["assetPath"] = "chapter_assets/../../x.png";
            });
        } else if (edge.startsWith(u"asset ")) {
            // Everything after the first space is the path, so the data rows can state it
            // directly. "climbing asset" and "absolute asset" do not begin with "asset " and keep
            // their own branches.
            const std::string asset = json::toUtf8(edge.section(u' ', 1));
            archive = withPayload(archive, [&](json::Json& payload) { payload["attachments"][1]["assetPath"] = asset; });
        } else if (edge == u"absolute asset") {
            const std::string asset = json::toUtf8(fixture.imageA);
            archive = withPayload(archive, [&](json::Json& payload) { payload["attachments"][1]["assetPath"] = asset; });
        } else if (edge == u"slash id") {
            // The object of c6 is renamed along with its id. Otherwise the chapter's object would
            // be missing from the archive, and the restore could fail for that reason instead of
            // the slash.
            archive = withPayload(
                archive, [](json::Json& payload) { payload["chapters"][5]["id"] = "a/b"; }, {},
                QStringLiteral("chapters/c6.md"), QStringLiteral("chapters/a/b.md"));
            // A rename whose old name matches nothing would pass unnoticed, so the new name is
            // checked here.
            QVERIFY(archive.contains(QStringLiteral("chapters/a/b.md")));
        } else if (edge == u"slash work") {
            // Target, manifest and payload all get the same id, so the work mismatch check has
            // nothing to object to and the id itself is what gets refused.
            target = QStringLiteral("a/b");
            archive = withPayload(archive, [](json::Json& payload) { payload["work"]["id"] = "a/b"; }, target);
        } else if (edge == u"edge label") {
            archive = withPayload(archive, [](json::Json& payload) { payload["graphEdges"][0].erase("label"); });
        } else if (edge == u"node label") {
            archive = withPayload(archive, [](json::Json& payload) { payload["graphNodes"][0].erase("label"); });
        }
        // Taken after the case is set up, so dropped rows and deleted files are part of the state
        // that must not change.
        const QString before = fixture.everything();
        const QString failure = failureOf([&] { run(backups.restoreBackup(archive, [] {}, target)); });
        QCOMPARE(failure.section(u' ', 0, 0), code);
        const auto safetyRows = run(fixture.db->selectRows<database::AppSettingsEntry>());
        // A new work has nothing to save, and four of the refusals come before the safety copy is
        // written. The other refusals come after it, so one row remains. All rows of the table are
        // counted, so the result also shows that no staging record was left behind.
        const bool safetyExpected = code.isEmpty() ? edge != u"new work"
                                                   : edge != u"another work" && edge != u"missing file" &&
                                                         edge != u"orphan" && edge != u"slash work";
        QCOMPARE(safetyRows.size(), safetyExpected ? 1u : 0u);
        if (!code.isEmpty()) {
            // The snapshots must be equal even in cases that have just gained a safety row, so
            // everything() does not reflect app_settings_entries.
            QCOMPARE(fixture.everything(), before);
            // Opens the live image itself, since several of the refused paths lead to it, and a
            // write through one of them would show up here.
            QFile liveImage(fixture.imageA);
            QVERIFY(liveImage.open(QIODevice::ReadOnly));
            QCOMPARE(liveImage.readAll(), QByteArray("PNG-A"));
            QCOMPARE(filesNamed(fixture.root, QStringLiteral("restore-")), QStringList());
            return;
        }
        const auto works = run(fixture.db->selectRows<database::StoryWork>(QStringLiteral("WHERE id = 'w1'")));
        QCOMPARE(works.size(), 1u);
        // The archived revision is restored as it is and not counted up, for an existing work and
        // for a new one.
        QCOMPARE(works.front().revision, 3);
        if (edge == u"no attachments") {
            // Without attachments no image folder is staged. The filter is needed because restored
            // covers have "restore-id" in their names too. The links in the text then stay as
            // archived, so the text must match exactly.
            QCOMPARE(filesNamed(fixture.root, QStringLiteral("restore-id")).filter(u"chapter_assets").size(), 0);
            const auto c1 = run(fixture.db->selectSingle<database::StoryChapter>(QStringLiteral("WHERE id = 'c1'")));
            const QString text = fixture.disk
                                     ->readChapterContent(story::chapterDocumentIdForRead(
                                                              c1.id, c1.contentPath, story::ChapterContentFormat::Markdown),
                                                          kBackupWork)
                                     .value();
            QCOMPARE(text, QString::fromUtf8(archive.read(QStringLiteral("chapters/c1.md"))));
        } else if (edge == u"edge label") {
            QCOMPARE(run(fixture.db->selectRows<database::StoryGraphEdge>()).front().label, QString());
        }
    }

    // Restoring the same archive again must not reuse a name, because the files of the first
    // restore are in use by the live rows while the second one is staging.
    void twoRestoresOfOneArchiveUseNewNames() {
        BackupFixture fixture;
        fixture.mentionBackgroundInDesign();
        PortableWorkBackupRepository backups = fixture.restorer();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            run(backups.restoreBackup(archive, [] {}, kBackupWork));
            const auto c1 = run(fixture.db->selectSingle<database::StoryChapter>(QStringLiteral("WHERE id = 'c1'")));
            const auto cover = run(fixture.db->selectSingle<database::StoryWorkCover>(QStringLiteral("WHERE work_id = 'w1'")));
            const QString text = fixture.disk
                                     ->readChapterContent(story::chapterDocumentIdForRead(
                                                              c1.id, c1.contentPath, story::ChapterContentFormat::Markdown),
                                                          kBackupWork)
                                     .value();
            // The folder name is cut from the image link: of
            // "chapter_assets/restore-id1/c1/a.png", the part after "chapter_assets/" is
            // "restore-id1/c1/a.png", and its first segment is "restore-id1".
            seen << c1.contentPath.value() << cover.coverId << text.section(QStringLiteral("chapter_assets/"), 1).section(u'/', 0, 0);
        }
        // Two restores give three names each: content path, cover id and image folder. The set
        // drops duplicates, so 6 means that none occurred twice.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 6);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated meta-object code has to be
// included below. Without it the slots could not be found and the program would not link.
QUILLORY_TEST_CLASS(PortableWorkRestoreTest)
#include "portable_work_restore_test.moc"
