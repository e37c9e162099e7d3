/*
 * Runs the backup repository against a real fixture of database rows, chapter files, images and
 * cover files. Two ways of capturing are covered: createBackup reads the whole work into an
 * archive, while captureSnapshot may reuse what an earlier capture learned, and
 * unchangedFingerprint tells whether the work still matches that capture. The whole capture serves
 * as the measure for the other one. Tests change or damage the fixture, capture again, and compare
 * bytes, error codes, the number of chapter reads or the order in which captures finish.
 * Coroutines are driven to their end by run(), or by the event loop inside the QTRY macros.
 */
#include "golden_file.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "core/app_error.h"
#include "core/async_fifo_mutex.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "portable_backup_fixture.h"

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace portable_work_backup_repository_test {

using namespace portable_backup_fixture;

// The objects one per line, then the payload indented, with the temporary
// root as "<root>". Chapter texts name that root, so they stand as text; the
// other objects by length and hash.
QString describe(const PortableWorkBackupArchive& archive, const QString& root) {
    // Builds text that does not depend on where the temporary folder lies, so it can be compared
    // with a stored golden file. Objects keep the manifest's order, which makes a change of order
    // visible too.
    QString text;
    for (const PortableBackupObject& object : archive.manifest().objects()) {
        if (object.logicalPath().startsWith(u"chapters/")) {
            const QString body = QString::fromUtf8(archive.read(object.logicalPath()));
            // The form of arg with three texts fills the places in one pass, so a "%1" inside a
            // chapter's text is not taken for a place. Line breaks are written as \n to keep one
            // object on one line.
            text += QStringLiteral("%1 %2 %3\n").arg(object.logicalPath(), object.mimeType(),
                                                      QString(body).replace(u'\n', QStringLiteral("\\n")));
            continue;
        }
        // Length and hash are enough here, since these bytes are not readable text.
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(object.logicalPath(), object.mimeType())
                    .arg(object.sizeBytes())
                    .arg(object.sha256());
    }
    // A chapter's hash follows the root inside its text: shown as matching its object.
    json::Json payload = archive.manifest().workPayload();
    // Works on a copy of the payload, so the archive stays as captured.
    for (json::Json& chapter : payload.at("chapters")) {
        const QString id = json::toQString(chapter.at("id").get<std::string>());
        for (const QString& path : archive.paths()) {
            // The dot after the id keeps "c1" from matching "chapters/c10.md". The hash is
            // replaced only when it fits the text; a wrong one stays as hex and shows up as a
            // difference from the golden file.
            if (path.startsWith(QStringLiteral("chapters/") + id + u'.') &&
                json::toQString(chapter.at("contentHash").get<std::string>()) ==
                    fnv::contentHash(QString::fromUtf8(archive.read(path)))) {
                chapter["contentHash"] = "<hash of its text>";
            }
        }
    }
    // The last argument leaves non-ASCII text unescaped, so the golden file stays readable.
    text += json::toQString(payload.dump(2, ' ', false)) + u'\n';
    // The canonical path goes first because it can contain the other one. If root is /var/t and
    // its canonical form /private/var/t, replacing root first would leave "/private<root>".
    return text.replace(QDir(root).canonicalPath(), QStringLiteral("<root>")).replace(root, QStringLiteral("<root>"));
}

// Takes the id and name by value because the coroutine can outlive the temporaries it is called
// with. The repository and the log are references and must stay alive until the task ends. Lines
// are added on completion, so the log shows the order in which captures finished.
QCoro::Task<void> recordCapture(PortableWorkBackupRepository& backups, QString workId, QString name,
                                QStringList& log) {
    try {
        co_await backups.createBackup(workId);
        log << name + QStringLiteral(" ok");
    } catch (const AppError& error) {
        log << name + u' ' + error.code();
    }
}

// Returns with the mutex held, and the caller has to unlock it. The shared pointer is taken by
// value, which keeps the mutex alive while the coroutine waits.
QCoro::Task<void> takeTurn(std::shared_ptr<AsyncFifoMutex> mutex) { co_await mutex->lock(); }

// One kind of change of the fixture's work.
void changeWork(BackupFixture& fixture, const QString& change) {
    // A name that matches no branch changes nothing; the row "nothing" uses this by passing an
    // empty string.
    if (change == u"chapter") {
        fixture.setChapterText(QStringLiteral("c6"), QStringLiteral("新的一章\n"));
    } else if (change == u"same size") {
        // The single argument fills both places marked %1, so one image is linked twice in the
        // text.
        fixture.setChapterText(QStringLiteral("c1"), QStringLiteral("# 终章\n![a](%1) 又一次 ![again](%1)\n"
                                                                    "![web](https://example.com/x.png)\n")
                                                         .arg(fixture.imageA));
    } else if (change == u"deleted") {
        fixture.sql(QStringLiteral("DELETE FROM story_chapters WHERE id = 'c6'"));
    } else if (change == u"image") {
        // Writes the file directly and touches no row, so the change can be noticed only by
        // looking at the file.
        fixture.disk->writeWorkAsset(QByteArray("PNG-Z"), QStringLiteral("chapter_assets/c4/b.png"), kBackupWork);
    } else if (change == u"cover") {
        fixture.covers->saveBinaryAsset(QByteArray("IMH"), QStringLiteral("cv1"), cover::CoverAssetKind::ImagePng,
                                        kBackupWork);
    } else if (change == u"block") {
        fixture.sql(QStringLiteral("UPDATE story_blocks SET title = '木' WHERE id = 'b1'"));
    } else if (change == u"node") {
        fixture.sql(QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, node_type, label, created_at, "
                                   "updated_at) VALUES ('n3', 'g1', 'beat', 'three', 142, 242)"));
    } else if (change == u"opened") {
        // Alters the work's row without altering what a backup is about: the content hash is
        // expected to stay the same.
        fixture.sql(QStringLiteral("UPDATE story_works SET last_opened_at = 999 WHERE id = 'w1'"));
    }
}

}  // namespace portable_work_backup_repository_test

using namespace portable_work_backup_repository_test;

class PortableWorkBackupRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capturesTheWholeWork() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        // Checks the archive against its own manifest before the golden file is consulted.
        archive.verify();
        const QString actual = describe(archive, fixture.root);
        QFile out(test::buildFolder() + QStringLiteral("/portable_backup_capture.txt"));
        // Written before the comparison, so the actual text is at hand when it fails. A file that
        // cannot be opened does not fail the test.
        if (out.open(QIODevice::WriteOnly)) {
            out.write(actual.toUtf8());
        }
        const QString mismatch =
            test::goldenMismatch(test::readGoldenFile(QStringLiteral("cloud_backup/portable_backup_capture.txt")), actual);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(archive.read(QStringLiteral("chapters/c5.md")), QByteArray("restored text\n"));
        QCOMPARE(archive.read(QStringLiteral("attachments/0")), QByteArray("PNG-A"));
        // An empty chapter is still an object: read() throws for a path that is not stored, so
        // size 0 here means present and empty.
        QCOMPARE(archive.read(QStringLiteral("chapters/c6.md")).size(), 0);
        // Unchanged, the work encodes to the same text again.
        QCOMPARE(run(backups.createBackup(kBackupWork)).manifest().encode(), archive.manifest().encode());
    }

    // What the writers put, the readers give back: every carried column.
    void rowsReadBackAsWritten() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const json::Json payload = run(backups.createBackup(kBackupWork)).manifest().workPayload();
        database::StoryWork work = run(fixture.db->selectSingle<database::StoryWork>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(kBackupWork)));
        // The id is passed beside the JSON and the whole row is compared, so a column that is
        // written but not read back, or the reverse, fails here.
        QCOMPARE(portable_rows::readWork(payload.at("work"), kBackupWork), work);
        const auto chapters = run(fixture.db->selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = 'w1' ORDER BY sort_order")));
        QCOMPARE(payload.at("chapters").size(), chapters.size());
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            database::StoryChapter expected = chapters[i];
            // The payload does not carry the path of the chapter's file, so the reader leaves it
            // empty. Clearing it in the expected row lets the remaining columns be compared.
            expected.contentPath.reset();
            QCOMPARE(portable_rows::readChapter(payload.at("chapters")[i], kBackupWork), expected);
        }
        QCOMPARE(portable_rows::readChapterCard(payload.at("chapterCards")[0], kBackupWork),
                 run(fixture.db->selectRows<database::StoryChapterCard>()).front());
        const auto blocks = run(fixture.db->selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = 'w1'")));
        // Goes by position, so the payload must list blocks in the order this query returns them.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            QCOMPARE(portable_rows::readBlock(payload.at("blocks")[i], kBackupWork), blocks[i]);
        }
        QCOMPARE(portable_rows::readGraph(payload.at("graphs")[0], kBackupWork),
                 run(fixture.db->selectRows<database::StoryGraph>()).front());
        // This query takes the nodes of every work, while the payload holds those of one. Index 1
        // has to name the same row in both, which depends on the order of the fixture's rows. The
        // reader gets no work id, unlike those for cards, blocks and graphs.
        QCOMPARE(portable_rows::readGraphNode(payload.at("graphNodes")[1]),
                 run(fixture.db->selectRows<database::StoryGraphNode>()).at(1));
        QCOMPARE(portable_rows::readGraphEdge(payload.at("graphEdges")[0]),
                 run(fixture.db->selectRows<database::StoryGraphEdge>()).front());
    }

    void rowReadersHoldTheirRules_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("code");
        // The place %1 stands before the closing brace so that a row can append further keys. The
        // base text fills it with nothing.
        const QString valid = QStringLiteral(
            R"({"id":"n","graphId":"g","blockId":null,"nodeType":"beat","label":"x","sortOrder":0,"createdAt":1,"updatedAt":2%1})");
        const QString base = valid.arg(QString());
        // Succeeds with a null blockId and no payloadJson at all, so optional text may be null and
        // defaulted text may be absent.
        QTest::newRow("defaults and nulls") << base << "";
        QTest::newRow("unknown key") << valid.arg(QStringLiteral(R"(,"extra":[1])")) << "";
        QTest::newRow("empty required text") << QString(base).replace(QStringLiteral(R"("label":"x")"),
                                                                         QStringLiteral(R"("label":"")"))
                                             << "portable_backup_payload_invalid";
        // 0.0 equals 0 but is a real number in JSON, and integers are not taken from reals even
        // when nothing would be lost.
        QTest::newRow("real for an integer") << QString(base).replace(QStringLiteral(R"("sortOrder":0)"),
                                                                         QStringLiteral(R"("sortOrder":0.0)"))
                                             << "portable_backup_payload_invalid";
        QTest::newRow("missing required integer")
            << QString(base).replace(QStringLiteral(R"(,"updatedAt":2)"), QString()) << "portable_backup_payload_invalid";
        // Optional means null is accepted, not that any type is. The failure keeps the code
        // type_error, while a broken rule for required values gives
        // portable_backup_payload_invalid.
        QTest::newRow("number for optional text") << QString(base).replace(QStringLiteral(R"("blockId":null)"),
                                                                              QStringLiteral(R"("blockId":7)"))
                                                  << "type_error";
        // The key holds JSON as text, so an actual object in its place is refused.
        QTest::newRow("number for defaulted text") << valid.arg(QStringLiteral(R"(,"payloadJson":{})")) << "type_error";
    }
    void rowReadersHoldTheirRules() {
        QFETCH(QString, node);
        QFETCH(QString, code);
        const std::optional<json::Json> object = json::parse(node);
        // Makes sure the edited text is still JSON, so that a failure below comes from the reader
        // and not from the row's own spelling.
        QVERIFY(object);
        QCOMPARE(failureCode([&] { portable_rows::readGraphNode(*object); }), code);
    }

    void coverWithoutBackgroundFileHasNone() {
        BackupFixture fixture;
        // Removes the file but leaves the cover's row alone. A missing background is tolerated and
        // recorded as absent, while a missing thumbnail makes the capture fail, as the fault table
        // further down shows.
        QFile::remove(fixture.covers->resolveRef(QStringLiteral("cv1"), cover::CoverAssetKind::BackgroundImage, kBackupWork)
                          .absolutePath);
        PortableWorkBackupRepository backups = fixture.repository();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        const json::Json& cover = archive.manifest().workPayload().at("cover");
        QCOMPARE(cover.at("hasBackground").get<bool>(), false);
        // The key is left out, not set to null, and the object list must agree with the flag: no
        // background entry may remain.
        QVERIFY(!cover.contains("backgroundSourcePath"));
        QVERIFY(!archive.contains(QStringLiteral("cover/background.png")));
        QCOMPARE(archive.paths().last(), QStringLiteral("cover/thumbnail.png"));
    }

    void emptyWorkHasNoObjects() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        // The second work has one graph node but no chapters, edges or cover, so its payload has
        // content while its object list is empty.
        const PortableWorkBackupArchive archive = run(backups.createBackup(QStringLiteral("w2")));
        QVERIFY(archive.manifest().objects().empty());
        const json::Json& payload = archive.manifest().workPayload();
        // A work without a cover has no such key, whereas empty lists are written as empty lists.
        QVERIFY(!payload.contains("cover"));
        QCOMPARE(payload.at("chapters").size(), 0u);
        QCOMPARE(payload.at("graphNodes").size(), 1u);
        QCOMPARE(payload.at("graphEdges").size(), 0u);
    }

    void failuresLeaveEverything_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        // Shared by the cases where a chapter's file and its row do not agree: file gone, text
        // changed, no hash to compare with, or a save during the capture.
        const QString changed = QStringLiteral("portable_backup_chapter_source_changed");
        QTest::newRow("missing chapter file") << "missing file" << changed;
        QTest::newRow("text off its hash") << "text off its hash" << changed;
        QTest::newRow("row without hash") << "row without hash" << changed;
        QTest::newRow("assets in raw text") << "assets in raw text" << "portable_backup_chapter_assets_unsupported";
        // The text mentions the asset folder, but its one image link leads to the web. Such a
        // mention without a link into the folder is refused rather than dropped.
        QTest::newRow("only outside targets")
            << "only outside targets" << "portable_backup_chapter_assets_unsupported";
        QTest::newRow("image of another work") << "image of another work" << "portable_backup_chapter_asset_missing";
        QTest::newRow("cover without storage") << "cover without storage"
                                               << "portable_backup_cover_storage_unavailable";
        QTest::newRow("cover without thumbnail") << "cover without thumbnail" << "portable_backup_cover_asset_missing";
        QTest::newRow("save racing the capture") << "save racing" << changed;
        // This code comes from looking up the row, not from a check of the backup itself.
        QTest::newRow("no work row") << "no work row" << "row_not_found";
    }
    void failuresLeaveEverything() {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        BackupFixture fixture;
        QString workId = kBackupWork;
        bool withCovers = true;
        if (fault == u"missing file") {
            fixture.disk->deleteChapterFile(QStringLiteral("c2"), kBackupWork, story::ChapterContentFormat::RawText);
        } else if (fault == u"text off its hash") {
            // Writes the file alone, so the hash in the chapter's row still belongs to the earlier
            // text.
            fixture.disk->writeChapterContent(QStringLiteral("c1"), QStringLiteral("other"), kBackupWork);
        } else if (fault == u"row without hash") {
            fixture.sql(QStringLiteral("UPDATE story_chapters SET content_hash = NULL WHERE id = 'c3'"));
        } else if (fault == u"assets in raw text") {
            fixture.setChapterText(QStringLiteral("c2"), QStringLiteral("![x](%1)").arg(fixture.imageA),
                                   story::ChapterContentFormat::RawText);
        } else if (fault == u"only outside targets") {
            fixture.setChapterText(QStringLiteral("c1"),
                                   QStringLiteral("see chapter_assets/ ![w](https://example.com/chapter.png)"));
        } else if (fault == u"image of another work") {
            // The image does exist, but under work w2. A chapter of w1 that links to it must be
            // told that the asset is missing, not given another work's file.
            const QString other = fixture.disk->writeWorkAsset(
                QByteArray("X"), QStringLiteral("chapter_assets/c9/x.png"), QStringLiteral("w2"));
            fixture.setChapterText(QStringLiteral("c1"), QStringLiteral("![x](%1)").arg(other));
        } else if (fault == u"cover without storage") {
            withCovers = false;
        } else if (fault == u"cover without thumbnail") {
            QFile::remove(
                fixture.covers->resolveRef(QStringLiteral("cv1"), cover::CoverAssetKind::ThumbnailPng, kBackupWork)
                    .absolutePath);
        } else if (fault == u"no work row") {
            workId = QStringLiteral("nope");
        }
        PortableWorkBackupRepository backups = fixture.repository(withCovers);
        // Taken after the fault is in place, so the comparison below measures what the capture did
        // and not what the test damaged.
        const QString before = fixture.everything();
        // Set last, so that the rewrite of c3 strikes while the capture is reading and not while
        // the fixture is being recorded.
        if (fault == u"save racing") {
            fixture.files->rewriteBeforeRead = QStringLiteral("c3");
        }
        QCOMPARE(failureCode([&] { run(backups.createBackup(workId)); }), code);
        // In the racing case the simulated save itself changes the fixture, so it cannot be
        // compared with the state before.
        if (fault != u"save racing") {
            QCOMPARE(fixture.everything(), before);
        }
    }

    void capturesOfOneWorkTakeTurns() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const std::shared_ptr<AsyncFifoMutex> turn = backups.mutexFor(kBackupWork);
        // Asking twice must give the same mutex. With a new one for each call, captures of one
        // work would not wait for each other.
        QCOMPARE(backups.mutexFor(kBackupWork), turn);
        // The test holds the turn itself first, so the three captures below queue up instead of
        // starting.
        run(takeTurn(turn));
        QStringList log;
        // A QCoro task starts running at the call and goes on to its first wait. The order of
        // these lines is therefore the order in the queue.
        QCoro::Task<void> first = recordCapture(backups, kBackupWork, QStringLiteral("first"), log);
        QCoro::Task<void> second = recordCapture(backups, kBackupWork, QStringLiteral("second"), log);
        QCoro::Task<void> third = recordCapture(backups, kBackupWork, QStringLiteral("third"), log);
        // Another work does not wait for this one's turn.
        QCoro::Task<void> other = recordCapture(backups, QStringLiteral("w2"), QStringLiteral("other"), log);
        // Spins the event loop until the other work is done. The log holds nothing else, which
        // shows that the three captures are still waiting.
        QTRY_COMPARE(log, QStringList{QStringLiteral("other ok")});
        // Set after the other capture has finished and before the turn is released, so the failing
        // read falls to the first capture in the queue.
        fixture.files->failNextRead = true;
        turn->unlock();
        // Waits for all four entries, since the tasks refer to the log and the repository, which
        // end with this method.
        QTRY_COMPARE(log.size(), 4);
        // The first capture fails and the next two still succeed, so a failure must give the turn
        // back. If it did not, the wait above would time out at two entries.
        QCOMPARE(log, (QStringList{QStringLiteral("other ok"), QStringLiteral("first read_failed"),
                                   QStringLiteral("second ok"), QStringLiteral("third ok")}));
        // The last capture hands its turn back on a later turn of the event loop.
        QTRY_VERIFY(!turn->isLocked());
    }

    // The backup engine's capture against the whole capture after each kind
    // of change: the same manifest, every object's bytes, and only the
    // changed chapters read again; the look for an unchanged work reads none.
    void theEngineCaptureReadsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("chapterReads");
        QTest::addColumn<bool>("unchanged");
        // chapterReads counts the files read by the capture after the change. Unchanged concerns
        // the content hash, so an image or cover can read no chapter and still count as a change.
        QTest::newRow("nothing") << "" << 0 << true;
        QTest::newRow("a chapter saved") << "chapter" << 1 << false;
        QTest::newRow("a chapter saved at the same size") << "same size" << 1 << false;
        QTest::newRow("a chapter deleted") << "deleted" << 0 << false;
        QTest::newRow("an image of the same size, no row") << "image" << 0 << false;
        QTest::newRow("a cover picture of the same size, no row") << "cover" << 0 << false;
        QTest::newRow("a block edited") << "block" << 0 << false;
        QTest::newRow("a graph node added") << "node" << 0 << false;
        QTest::newRow("the work opened") << "opened" << 0 << true;
    }
    void theEngineCaptureReadsOnlyWhatChanged() {
        QFETCH(QString, change);
        QFETCH(int, chapterReads);
        QFETCH(bool, unchanged);
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        // Before any capture there is nothing to compare with, so the answer is empty even though
        // the work exists.
        QCOMPARE(run(backups.unchangedFingerprint(kBackupWork)), std::nullopt);
        const CloudBackupSnapshot first = run(backups.captureSnapshot(kBackupWork));
        QCOMPARE(first.contentHash(), CloudBackupSnapshot(run(backups.createBackup(kBackupWork))).contentHash());
        changeWork(fixture, change);

        // Drops the reads of the captures above, so that the counts below belong to the calls
        // under test.
        fixture.files->chapterReads = 0;
        const std::optional<QString> looked = run(backups.unchangedFingerprint(kBackupWork));
        // Holds even when a chapter was saved: a change has to be noticed without opening a
        // chapter.
        QCOMPARE(fixture.files->chapterReads, 0);
        // An unchanged work answers with the hash of the earlier capture; any difference gives
        // nullopt, not a new hash.
        QCOMPARE(looked, unchanged ? std::optional<QString>(first.contentHash()) : std::nullopt);
        const CloudBackupSnapshot next = run(backups.captureSnapshot(kBackupWork));
        // Checked before the whole capture below, whose own reads would spoil the count.
        QCOMPARE(fixture.files->chapterReads, chapterReads);

        // Taken from the same state as the snapshot before it, so any difference between the two
        // lies in what was reused.
        const PortableWorkBackupArchive whole = run(backups.createBackup(kBackupWork));
        const CloudBackupSnapshot wholeSnapshot(whole);
        QCOMPARE(next.manifestBytes(), wholeSnapshot.manifestBytes());
        QCOMPARE(next.contentHash(), wholeSnapshot.contentHash());
        // Ties the hash to the flag in both directions: it must change with the content and must
        // not change when the work was merely opened.
        QCOMPARE(next.contentHash() == first.contentHash(), unchanged);
        QCOMPARE(next.objects(), whole.manifest().objects());
        for (const PortableBackupObject& object : next.objects()) {
            // Bytes are fetched object by object, so content that was not read during this capture
            // is compared as well.
            QCOMPARE(next.objectBytes(object), whole.read(object.logicalPath()));
        }
        // The latest capture is the one remembered: the work now counts as unchanged against it,
        // not against the first.
        QCOMPARE(run(backups.unchangedFingerprint(kBackupWork)), std::optional<QString>(next.contentHash()));
    }

    void anObjectThatChangedAfterTheCaptureIsRefused() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        // Its result is dropped. It is here so that the next capture finds every chapter already
        // known.
        run(backups.captureSnapshot(kBackupWork));
        // The chapter is not read again by this capture, so its bytes stay on disk.
        const CloudBackupSnapshot snapshot = run(backups.captureSnapshot(kBackupWork));
        fixture.setChapterText(QStringLiteral("c6"), QStringLiteral("changed since\n"));
        // Replaces the image behind attachments/1 on disk, which the snapshot has listed but must
        // not hand out with other bytes.
        fixture.disk->writeWorkAsset(QByteArray("PNG-Z"), QStringLiteral("chapter_assets/c4/b.png"), kBackupWork);
        QStringList codes;
        for (const PortableBackupObject& object : snapshot.objects()) {
            // The codes are collected in the order of the object list. Expecting two entries also
            // proves that both paths were found.
            if (object.logicalPath() == u"chapters/c6.md" || object.logicalPath() == u"attachments/1") {
                codes << failureCode([&] { snapshot.objectBytes(object); });
            }
        }
        // The image gives the same code as the chapter: the snapshot refuses whatever no longer
        // matches its descriptor instead of returning the newer bytes.
        QCOMPARE(codes, (QStringList{QStringLiteral("portable_backup_chapter_source_changed"),
                                     QStringLiteral("portable_backup_chapter_source_changed")}));
        // The refusals leave the snapshot's record as it was, and the work on disk no longer fits
        // it, so the look reports a change.
        QCOMPARE(run(backups.unchangedFingerprint(kBackupWork)), std::nullopt);
    }
};

QUILLORY_TEST_CLASS(PortableWorkBackupRepositoryTest)
#include "portable_work_backup_repository_test.moc"
