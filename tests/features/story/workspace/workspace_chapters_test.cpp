/*
 * Exercises the chapter side of StoryWorkspaceRepository: mapping rows to NouvraChapter, genre
 * limits, writing statistics, and snapshots with their retention. WorkspaceSpace supplies the
 * database, clock and file layer, and open returns the repository under test. A work is inserted
 * before its chapters, because its genre and source decide what may be added and what is counted.
 * Some states are set directly through SQL, the clock or a forced file error, and results are read
 * back through the repository, the booked statistics, the table or the folder on disk.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::NouvraChapter;
using library::NouvraChapterKind;

namespace {

// Stores valueJson exactly as given, so a test can plant malformed text as well as a number. The
// key has to be the one loadSnapshotRetentionCount reads, or the default of 5 would apply.
void setRetention(WorkspaceSpace& space, const QString& valueJson) {
    const database::AppSettingsEntriesCompanion entry{
        .key = QStringLiteral("settings.editor.snapshot_retention_count"), .valueJson = valueJson, .updatedAt = 1};
    run(space.db->insertOrReplace(entry));
}

}  // namespace

class WorkspaceChaptersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chaptersMapToTheChapterModel() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        // Set after the work is inserted with 100, so a createdAt of 5000 can only come from the
        // clock at addChapter.
        space.clock.now = 5000;
        const NouvraChapter added = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w")));
        QCOMPARE(added.workId, QStringLiteral("w"));
        QCOMPARE(added.title, QStringLiteral("One"));
        QCOMPARE(added.sortOrder, 0);
        QCOMPARE(added.kind, NouvraChapterKind::Chapter);
        QCOMPARE(added.createdAt, 5000);
        QVERIFY(!added.summary);
        // The table holds one chapter, so no WHERE is needed. An unrecognised kind reads as
        // Chapter, and a summary of two spaces comes back untouched, unlike the absent summary of
        // a new chapter.
        space.sql(QStringLiteral("UPDATE story_chapters SET kind = 'unknown', summary = '  '"));
        const NouvraChapter odd = *run(workspace->getChapter(added.id));
        QCOMPARE(odd.kind, NouvraChapterKind::Chapter);
        QCOMPARE(odd.summary, std::optional<QString>(QStringLiteral("  ")));

        const NouvraChapter described =
            run(workspace->updateChapterMetadata(added.id, QStringLiteral("Gist"), QStringLiteral("Renamed")));
        QCOMPARE(described.summary, std::optional<QString>(QStringLiteral("Gist")));
        QCOMPARE(run(workspace->renameChapter(added.id, QStringLiteral("Again"))).title, QStringLiteral("Again"));
        QCOMPARE(run(workspace->listChapters(QStringLiteral("w"))).size(), 1u);
        QVERIFY(run(workspace->listChapters(QStringLiteral("nope"))).empty());

        // A chapter without a saved document yields the empty object {}, an unknown id yields no
        // value, so a caller can tell the two apart.
        QCOMPARE(run(workspace->getChapterDocument(added.id)),
                 std::optional(library::NouvraDocument{.chapterId = added.id, .json = QStringLiteral("{}")}));
        QVERIFY(!run(workspace->getChapterDocument(QStringLiteral("nope"))));

        run(workspace->deleteChapter(added.id));
        QVERIFY(!run(workspace->getChapter(added.id)));
    }

    void chapterStreamFollowsTheChaptersTable() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        auto chapters = workspace->watchChapters(QStringLiteral("w"));
        // Taking the empty first value before adding a chapter means that the size of 1 below must
        // come from a new emission. That one arrives later, so it is polled for up to 20 seconds.
        QVERIFY(firstValue(*chapters).empty());
        run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w")));
        QTRY_COMPARE_WITH_TIMEOUT(chapters->value()->size(), 1u, 20000);
    }

    // The messages carry the work id, the genre, the number of chapters before the refused one and
    // the requested title, so a change of their format breaks these rows.
    void genreRulesRefuseWithTheirMessages_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<NouvraChapterKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("second chapter of a medium-short work")
            << "medium-short" << NouvraChapterKind::Chapter
            << "Single-body works can only keep one chapter. workId=w genre=medium-short existingChapters=1 "
               "requestedTitle=Second";
        QTest::newRow("second chapter of an article")
            << "article" << NouvraChapterKind::Chapter
            << "Single-body works can only keep one chapter. workId=w genre=article existingChapters=1 "
               "requestedTitle=Second";
        // The chapter count is checked before the kind: with Body already present, a preface is
        // refused as a second chapter. In an empty work of this genre it gets the special-chapter
        // message instead.
        QTest::newRow("a preface of a medium-short work")
            << "medium-short" << NouvraChapterKind::Preface
            << "Single-body works can only keep one chapter. workId=w genre=medium-short existingChapters=1 "
               "requestedTitle=Second";
    }

    void genreRulesRefuseWithTheirMessages() {
        QFETCH(QString, genre);
        QFETCH(NouvraChapterKind, kind);
        QFETCH(QString, message);
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100, QStringLiteral("draft"), QStringLiteral("user"), genre);
        run(workspace->addChapter(QStringLiteral("Body"), QStringLiteral("w")));
        // QFAIL leaves the test if the call is accepted. An exception other than StateError is not
        // caught here, so it cannot pass for a refusal.
        try {
            run(workspace->addChapter(QStringLiteral("Second"), QStringLiteral("w"), kind));
            QFAIL("a second chapter was accepted");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), message);
        }
        // A refused chapter must leave no row behind; Body is still the only one.
        QCOMPARE(run(workspace->listChapters(QStringLiteral("w"))).size(), 1u);
    }

    void specialChaptersNeedAGenreThatHasThem() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("short"), 100, QStringLiteral("draft"), QStringLiteral("user"),
                         QStringLiteral("medium-short"));
        try {
            run(workspace->addChapter(QStringLiteral("Preface"), QStringLiteral("short"), NouvraChapterKind::Preface));
            QFAIL("a preface was accepted");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("This genre does not support special chapters."));
        }
        QVERIFY(run(workspace->listChapters(QStringLiteral("short"))).empty());
        // A long novel (also the reading of an unknown genre) takes both.
        space.insertWork(QStringLiteral("long"), 100, QStringLiteral("draft"), QStringLiteral("user"),
                         QStringLiteral("saga"));
        run(workspace->addChapter(QStringLiteral("Preface"), QStringLiteral("long"), NouvraChapterKind::Preface));
        run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("long")));
        run(workspace->addChapter(QStringLiteral("Two"), QStringLiteral("long")));
        QCOMPARE(run(workspace->listChapters(QStringLiteral("long"))).size(), 3u);
    }

    void chaptersCreatedCountOnlyForUserWorks() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("mine"), 100);
        // The fourth argument is the source of the work. All three works get a chapter in the same
        // way, but those with model_essay and seed book nothing, which leaves the single entry
        // mine +1.
        space.insertWork(QStringLiteral("essay"), 100, QStringLiteral("draft"), QStringLiteral("model_essay"));
        space.insertWork(QStringLiteral("seed"), 100, QStringLiteral("draft"), QStringLiteral("seed"));
        for (const char* work : {"mine", "essay", "seed"}) {
            run(workspace->addChapter(QStringLiteral("One"), QString::fromLatin1(work)));
        }
        QCOMPARE(space.bookedToday(stats::kChaptersCreatedMetric), QStringList{QStringLiteral("mine +1")});
    }

    void wordCountRisesAreRecordedOnce() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
        // The stored word_count is the baseline: saving 150 over 120 books the difference, +30,
        // and not the total.
        space.sql(QStringLiteral("UPDATE story_chapters SET word_count = 120"));
        QSignalSpy events(workspace.get(), &StoryWorkspaceRepository::writingStatsChanges);

        // No work id given: the chapter's own work is the scope.
        ChapterMarkdownSave rise{.plainText = QStringLiteral("some text"), .wordCount = 150};
        run(workspace->saveChapterMarkdownDocument(chapter, QStringLiteral("some text"), rise));
        QCOMPARE(space.bookedToday(stats::kWordCountMetric), QStringList{QStringLiteral("w +30")});
        QCOMPARE(events.count(), 1);

        // Fixes the baseline at 150 so that the next save, with 140, is a fall. A fall books no
        // negative entry and emits no signal.
        space.sql(QStringLiteral("UPDATE story_chapters SET word_count = 150"));
        ChapterMarkdownSave fall{.wordCount = 140, .workId = QStringLiteral(" w ")};
        run(workspace->saveChapterMarkdownDocument(chapter, QStringLiteral("less"), fall));
        // With wordCount unset there is no number to compare, so nothing is booked although the
        // text has grown.
        ChapterMarkdownSave uncounted;
        run(workspace->saveChapterMarkdownDocument(chapter, QStringLiteral("more and more text"), uncounted));
        QCOMPARE(space.bookedToday(stats::kWordCountMetric), QStringList{QStringLiteral("w +30")});
        QCOMPARE(events.count(), 1);
        // The save itself went through the story repository.
        QCOMPARE(run(workspace->getChapterMarkdownDocument(chapter)), std::optional<QString>(QStringLiteral("more and more text")));
    }

    void sampleWorksRecordNoWords() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("essay"), 100, QStringLiteral("draft"), QStringLiteral("model_essay"));
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("essay"))).id;
        // The spy has to be attached before the save, as it misses earlier signals.
        QSignalSpy events(workspace.get(), &StoryWorkspaceRepository::writingStatsChanges);
        ChapterMarkdownSave rise{.wordCount = 500};
        run(workspace->saveChapterMarkdownDocument(chapter, QStringLiteral("text"), rise));
        QVERIFY(space.bookedToday(stats::kWordCountMetric).isEmpty());
        QCOMPARE(events.count(), 0);
    }

    // A usable setting is a JSON number that is at least 1 once its fraction is cut. So 2.7 gives
    // 2, while 0.9 becomes 0 and falls back to 5, as do zero, negatives, JSON strings and text
    // that does not parse.
    void retentionCount_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("missing") << QString() << 5;
        QTest::newRow("integer") << "3" << 3;
        QTest::newRow("fraction") << "2.7" << 2;
        QTest::newRow("zero") << "0" << 5;
        QTest::newRow("negative") << "-4" << 5;
        QTest::newRow("small fraction") << "0.9" << 5;
        QTest::newRow("text") << "\"7\"" << 5;
        QTest::newRow("not JSON") << "seven" << 5;
    }

    void retentionCount() {
        QFETCH(QString, stored);
        QFETCH(int, count);
        WorkspaceSpace space;
        auto workspace = space.open();
        // The null QString of the "missing" row means that no setting is written at all, which
        // differs from storing an unusable one.
        if (!stored.isNull()) {
            setRetention(space, stored);
        }
        QCOMPARE(run(workspace->loadSnapshotRetentionCount()), count);
    }

    void snapshotsKeepTheNewestRetentionCount() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
        for (int i = 1; i <= 5; ++i) {
            // Moving the clock gives the five snapshots distinct times, so newest first is a
            // definite order. Five saves just fill the default limit, and nothing is pruned yet.
            space.clock.now += 1000;
            run(workspace->saveChapterSnapshot(chapter, QStringLiteral("text %1").arg(i)));
        }
        std::vector<ChapterSnapshotVersion> versions = run(workspace->listChapterSnapshots(chapter));
        QCOMPARE(versions.size(), 5u);
        const ChapterSnapshotVersion oldest = versions.back();
        // The path is built from the chapter and snapshot ids while the snapshot still exists, so
        // that the removal of this very file can be checked after pruning.
        const QString oldestFile = space.chaptersFolder(QStringLiteral("w")) + u'/' +
                                   WorkspaceSnapshotStore::snapshotDocumentId(chapter, oldest.snapshotId) +
                                   QStringLiteral(".md");
        QVERIFY(QFile::exists(oldestFile));
        QCOMPARE(run(workspace->readChapterSnapshotMarkdown(oldest.snapshotId)),
                 std::optional<QString>(QStringLiteral("text 1")));

        // The same text as the newest makes none.
        run(workspace->saveChapterSnapshot(chapter, QStringLiteral("text 5")));
        QCOMPARE(run(workspace->listChapterSnapshots(chapter)).size(), 5u);

        space.clock.now += 1000;
        // A sixth text exceeds the limit of 5, so text 1 loses its row and its file. The reason
        // passed in is kept with the version; saves that give none read autosave.
        run(workspace->saveChapterSnapshot(chapter, QStringLiteral("text 6"), QStringLiteral("before_restore")));
        versions = run(workspace->listChapterSnapshots(chapter));
        QCOMPARE(versions.size(), 5u);
        QVERIFY(std::none_of(versions.begin(), versions.end(),
                             [&](const ChapterSnapshotVersion& v) { return v.snapshotId == oldest.snapshotId; }));
        QVERIFY(!QFile::exists(oldestFile));
        QVERIFY(!run(workspace->readChapterSnapshotMarkdown(oldest.snapshotId)));
        QCOMPARE(versions.front().reason, QStringLiteral("before_restore"));
        QCOMPARE(versions.front().createdAt, space.clock.now);
        QCOMPARE(run(workspace->getLatestChapterSnapshotVersion(chapter)), std::optional(versions.front()));
        QCOMPARE(run(workspace->getLatestChapterSnapshotMarkdown(chapter)),
                 std::optional<QString>(QStringLiteral("text 6")));
        QCOMPARE(versions.back().reason, QStringLiteral("autosave"));

        // A lower setting trims at the next save.
        setRetention(space, QStringLiteral("2.7"));
        space.clock.now += 1000;
        run(workspace->saveChapterSnapshot(chapter, QStringLiteral("text 7")));
        // The setting 2.7 counts as 2. Texts 2 to 6 were stored and text 7 makes six, so this one
        // save has to remove four and keep texts 6 and 7.
        QCOMPARE(run(workspace->listChapterSnapshots(chapter)).size(), 2u);
        // Counting the whole table and folder works because this space has a single chapter.
        // Unequal counts would mean a row without its file or a file without its row.
        QCOMPARE(space.count(QStringLiteral("SELECT COUNT(*) FROM story_content_snapshots")), 2);
        const QStringList files = QDir(space.chaptersFolder(QStringLiteral("w")))
                                      .entryList({QStringLiteral("*.snapshot.*")}, QDir::Files);
        QCOMPARE(files.size(), 2);
    }

    void aMissingChapterOrUnwritableFileMakesNoSnapshot() {
        WorkspaceSpace space;
        auto workspace = space.open();
        // Saving for an unknown chapter returns without throwing and leaves nothing to read.
        run(workspace->saveChapterSnapshot(QStringLiteral("nope"), QStringLiteral("text")));
        QVERIFY(!run(workspace->getLatestChapterSnapshotVersion(QStringLiteral("nope"))));
        QVERIFY(!run(workspace->getLatestChapterSnapshotMarkdown(QStringLiteral("nope"))));
        space.insertWork(QStringLiteral("w"), 100);
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
        // The call number is taken after addChapter, so the create that fails is the next one,
        // made by the snapshot save. The save swallows the error, and no row may remain for a file
        // that was not written.
        space.files->failOn(QStringLiteral("create"), space.files->calls(QStringLiteral("create")) + 1);
        run(workspace->saveChapterSnapshot(chapter, QStringLiteral("text")));
        QVERIFY(run(workspace->listChapterSnapshots(chapter)).empty());
    }

    // Pruned files go only once their rows are gone for good.
    void aFailedSnapshotTransactionKeepsTheOldFiles() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        const QString chapter = run(workspace->addChapter(QStringLiteral("One"), QStringLiteral("w"))).id;
        // A limit of 1 makes the second save prune the first. At the default of 5 no DELETE would
        // run and the trigger below would not fire.
        setRetention(space, QStringLiteral("1"));
        run(workspace->saveChapterSnapshot(chapter, QStringLiteral("first")));
        const ChapterSnapshotVersion first = *run(workspace->getLatestChapterSnapshotVersion(chapter));
        // In SQLite, RAISE(ABORT) undoes only the failing statement. The new row for the second
        // text disappears only when the whole transaction is rolled back, which the list holding
        // first alone confirms.
        space.sql(QStringLiteral("CREATE TRIGGER no_snapshot_delete BEFORE DELETE ON story_content_snapshots "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        space.clock.now += 1000;
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError,
                                 run(workspace->saveChapterSnapshot(chapter, QStringLiteral("second"))));
        QCOMPARE(run(workspace->listChapterSnapshots(chapter)), std::vector{first});
        QCOMPARE(run(workspace->readChapterSnapshotMarkdown(first.snapshotId)),
                 std::optional<QString>(QStringLiteral("first")));
    }
};

// Q_OBJECT is used in a class defined in a .cpp, so the moc output has to be included after that
// class, as the last line does.
QUILLORY_TEST_CLASS(WorkspaceChaptersTest)
#include "workspace_chapters_test.moc"
