/*
 * Runs the workspace repository's cover calls against a real database and an in-memory cover
 * storage, and checks that three places stay in step: the story_work_covers row, cover_uri on the
 * story_works row, and the stored files. A test inserts work "w" directly, drives the asynchronous
 * calls through run, then reads back through the repository, the story repository or the storage's
 * own map. Failures are staged by leaving the storage out or by adding a trigger that refuses the
 * row update. The space is declared before the workspace, so it is destroyed after the repository
 * that points into it.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// Callers compare dumped text, and the dump lists keys in insertion order, so the order of the
// pairs given here is part of what they check.
json::Json metadataOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    json::Json object = json::Json::object();
    for (const auto& [key, value] : entries) {
        object[key] = value;
    }
    return object;
}

}  // namespace

class WorkspaceCoversTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three saves on one work pin how the cover id is chosen: an unused id is taken as given,
    // repeating the current id yields a suffixed one, and a different id is again taken as given.
    void savingKeepsRowFilesAndCoverUriInStep() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        // The work was inserted with time 100, so finding 2000 on it after the save shows that
        // saving a cover stamps the work row too, not just the cover row.
        space.clock.now = 2000;
        const database::StoryWorkCover first =
            run(workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{\"d\":1}"), "image", "thumb",
                                         QStringLiteral("w"), metadataOf({{"source", "manual"}, {"title", "T"}})));
        QCOMPARE(first.coverId, QStringLiteral("c1"));
        QCOMPARE(first.designPath, std::optional<QString>(QStringLiteral("covers/w/c1.json")));
        QCOMPARE(first.imagePath, std::optional<QString>(QStringLiteral("covers/w/c1.png")));
        QCOMPARE(first.thumbnailPath, std::optional<QString>(QStringLiteral("covers/w/c1.thumb.png")));
        QCOMPARE(first.storageType, QStringLiteral("file"));
        QCOMPARE(first.createdAt, 2000);
        const database::StoryWork work = run(space.story->getWorkOrThrow(QStringLiteral("w")));
        // The work holds the full path of the thumbnail, root included, while the cover row above
        // holds paths relative to that root.
        QCOMPARE(work.coverUri, std::optional<QString>(space.root + QStringLiteral("/covers/w/c1.thumb.png")));
        QCOMPARE(work.updatedAt, 2000);
        QCOMPARE(run(workspace->getWork(QStringLiteral("w")))->coverUri, *work.coverUri);

        // The same id again: new files under a fresh id, metadata merged, created_at kept.
        space.clock.now = 3000;
        const database::StoryWorkCover second =
            run(workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{\"d\":2}"), "image2", "thumb2",
                                         QStringLiteral("w"), metadataOf({{"title", "New"}, {"coverSource", "ai"}})));
        // "c1_" is three characters long, so a size above 3 proves that something follows the
        // underscore. What follows is left open.
        QVERIFY2(second.coverId.startsWith(QStringLiteral("c1_")) && second.coverId.size() > 3,
                 qPrintable(second.coverId));
        QCOMPARE(second.createdAt, 2000);
        QCOMPARE(second.updatedAt, 3000);
        // The second save wrote under its own id, so the first image is still there with its old
        // bytes instead of being overwritten.
        QCOMPARE(space.covers->files.value(QStringLiteral("covers/w/c1.png")), QByteArray("image"));
        // "source" survives from the first save, "title" is replaced where it stood and
        // "coverSource" goes to the end: a merge key by key, not a replacement of the whole
        // object.
        QCOMPARE(json::dumpCompactText(run(workspace->readWorkCoverMetadata(QStringLiteral("w")))),
                 QStringLiteral("{\"source\":\"manual\",\"title\":\"New\",\"coverSource\":\"ai\"}"));
        // Files of both saves exist now. Getting the second save's content shows that reads follow
        // the cover the row currently names.
        QCOMPARE(run(workspace->readWorkCoverDesignJson(QStringLiteral("w"))),
                 std::optional<QString>(QStringLiteral("{\"d\":2}")));
        QCOMPARE(run(workspace->readWorkCoverImageBytes(QStringLiteral("w"))), std::optional<QByteArray>("image2"));
        QCOMPARE(run(workspace->readWorkCoverThumbnailBytes(QStringLiteral("w"))), std::optional<QByteArray>("thumb2"));

        // Another id is kept as given.
        const database::StoryWorkCover third = run(workspace->saveWorkCover(
            QStringLiteral("c2"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"), json::Json::object()));
        QCOMPARE(third.coverId, QStringLiteral("c2"));
    }

    void metadataMergesAndUnreadableMetadataIsEmpty() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        // With no cover row yet, the merge has nothing to attach to: it must finish without an
        // error and must not create a row.
        run(workspace->mergeWorkCoverMetadata(QStringLiteral("w"), metadataOf({{"a", "1"}})));
        QVERIFY(!run(workspace->getWorkCoverIndex(QStringLiteral("w"))));
        QCOMPARE(json::dumpCompactText(run(workspace->readWorkCoverMetadata(QStringLiteral("w")))), QStringLiteral("{}"));

        run(workspace->saveWorkCover(QStringLiteral("c"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"),
                                     metadataOf({{"a", "1"}})));
        // Moving the clock between save and merge lets the updatedAt check below tell a fresh
        // stamp from the one left by the save.
        space.clock.now += 500;
        run(workspace->mergeWorkCoverMetadata(QStringLiteral("w"), metadataOf({{"b", "2"}})));
        QCOMPARE(json::dumpCompactText(run(workspace->readWorkCoverMetadata(QStringLiteral("w")))),
                 QStringLiteral("{\"a\":\"1\",\"b\":\"2\"}"));
        QCOMPARE(run(workspace->getWorkCoverIndex(QStringLiteral("w")))->updatedAt, space.clock.now);

        // Three ways to be unreadable: valid JSON that is not an object, text that is not JSON,
        // and blanks. Each must read as an empty object, not throw.
        for (const char* stored : {"[1,2]", "not json", "  "}) {
            // No WHERE clause is needed, as this database holds a single cover row.
            space.sql(QStringLiteral("UPDATE story_work_covers SET metadata_json = ?"),
                      database::sqlArgs(QString::fromLatin1(stored)));
            QCOMPARE(json::dumpCompactText(run(workspace->readWorkCoverMetadata(QStringLiteral("w")))), QStringLiteral("{}"));
        }
        // The column still holds the blanks from the last round of the loop, so the merge starts
        // from an empty object. The old "a" and "b" are gone for good and "c" stands alone.
        run(workspace->mergeWorkCoverMetadata(QStringLiteral("w"), metadataOf({{"c", "3"}})));
        QCOMPARE(run(workspace->getWorkCoverIndex(QStringLiteral("w")))->metadataJson, QStringLiteral("{\"c\":\"3\"}"));
    }

    void deletingClearsEverything() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        run(workspace->saveWorkCover(QStringLiteral("c"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"),
                                     json::Json::object()));
        run(workspace->deleteWorkCover(QStringLiteral("w")));
        QVERIFY(!run(space.story->getWorkOrThrow(QStringLiteral("w"))).coverUri);
        QVERIFY(!run(workspace->getWorkCoverIndex(QStringLiteral("w"))));
        QVERIFY(!run(workspace->readWorkCoverDesignJson(QStringLiteral("w"))));
        QVERIFY(!run(workspace->readWorkCoverImageBytes(QStringLiteral("w"))));
        QVERIFY(!run(workspace->readWorkCoverThumbnailBytes(QStringLiteral("w"))));
        // The save put three entries into the map, design, image and thumbnail, so an empty map
        // means that all three were removed.
        QVERIFY(space.covers->files.isEmpty());
        // Deleting again, with neither row nor files left, must pass quietly; an exception here
        // would fail the test.
        run(workspace->deleteWorkCover(QStringLiteral("w")));
    }

    void anOpfsDesignPathStoresItsStorageType() {
        WorkspaceSpace space(true, QStringLiteral("opfs://root"));
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        const database::StoryWorkCover row = run(workspace->saveWorkCover(
            QStringLiteral("c"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"), json::Json::object()));
        QCOMPARE(row.storageType, QStringLiteral("opfs"));
    }

    void withoutStorageSavingFailsAndReadsAreAbsent() {
        // false leaves the storage pointer null, and open() hands that null on to the repository.
        WorkspaceSpace space(false);
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        try {
            run(workspace->saveWorkCover(QStringLiteral("c"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"),
                                         json::Json::object()));
            QFAIL("saved without storage");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("CoverStorage unavailable on this platform"));
        }
        // Saving is refused here, so the row and the work's cover_uri are written by hand. They
        // give the reads a cover to look for and the deletion something to clear.
        const database::StoryWorkCoversCompanion row{.workId = QStringLiteral("w"),
                                                     .coverId = QStringLiteral("c"),
                                                     .createdAt = 1,
                                                     .updatedAt = 1};
        run(space.db->insert(row));
        space.sql(QStringLiteral("UPDATE story_works SET cover_uri = 'x'"));
        QVERIFY(!run(workspace->readWorkCoverDesignJson(QStringLiteral("w"))));
        QVERIFY(!run(workspace->readWorkCoverImageBytes(QStringLiteral("w"))));
        // Deletion must not depend on the storage: the row and the work's cover_uri are cleared
        // even though no files can be reached.
        run(workspace->deleteWorkCover(QStringLiteral("w")));
        QVERIFY(!run(workspace->getWorkCoverIndex(QStringLiteral("w"))));
        QVERIFY(!run(space.story->getWorkOrThrow(QStringLiteral("w"))).coverUri);
    }

    // A failed row write takes the new files back; the current cover stays.
    void aFailedSaveRemovesItsNewFiles() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        run(workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{}"), "i", "t", QStringLiteral("w"),
                                     json::Json::object()));
        // The trigger fires on UPDATE, so it has to come after the first save: the work then has a
        // cover row, and the second save fails when it changes that row, with its files already
        // written.
        space.sql(QStringLiteral("CREATE TRIGGER keep_cover BEFORE UPDATE ON story_work_covers "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError,
                                 run(workspace->saveWorkCover(QStringLiteral("c2"), QStringLiteral("{}"), "i2", "t2",
                                                              QStringLiteral("w"), json::Json::object())));
        // The list names c2 alone, so the clean-up took back the files of the failed save and
        // never asked for c1's to be deleted.
        QCOMPARE(space.covers->deleted, QStringList{QStringLiteral("c2")});
        QCOMPARE(run(workspace->getWorkCoverIndex(QStringLiteral("w")))->coverId, QStringLiteral("c1"));
        QCOMPARE(run(workspace->readWorkCoverImageBytes(QStringLiteral("w"))), std::optional<QByteArray>("i"));
        QCOMPARE(run(space.story->getWorkOrThrow(QStringLiteral("w"))).coverUri,
                 std::optional<QString>(space.root + QStringLiteral("/covers/w/c1.thumb.png")));
    }
};

QUILLORY_TEST_CLASS(WorkspaceCoversTest)
#include "workspace_covers_test.moc"
