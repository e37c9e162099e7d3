/*
 * Runs the story repository against a real database and chapter files, and reads rows, totals and
 * files back to compare them with exact values. Each slot builds its own StoryWorkspace, whose
 * manual clock and counted ids make times and ids predictable, so a test sets the clock just
 * before the call it looks at. Repository calls return tasks, which run() brings to their end; the
 * tasks of the concurrency test overlap behind a latch instead. The helpers before the class write
 * chapter rows directly to the table to get sort orders and kinds of a test's choosing, then read
 * the orders back by id.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "story_repository_fixture.h"

#include "data/database/database_error.h"
#include "features/story/data/story_repository_errors.h"
#include "core/json.h"
#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::ChapterNumberStyle;
using library::NouvraChapterKind;

namespace {

// "preface@0" style descriptions of existing chapters, inserted as rows e0, e1, ...
void insertExisting(StoryWorkspace& space, const QStringList& existing) {
    // The rows go past StoryRepository: no rhythm call is recorded for them and no counted id is
    // used up, so what a test sees afterwards comes from its own addition.
    for (qsizetype i = 0; i < existing.size(); ++i) {
        // "chapter@4" gives the kind "chapter" and the sort order 4. An entry needs its '@',
        // because parts.at(1) would be out of range without it.
        const QStringList parts = existing.at(i).split(u'@');
        // The kind is stored as the text given, so a table can hold kinds such as "interlude" that
        // have no enum value of their own.
        const database::StoryChaptersCompanion row{.id = QStringLiteral("e%1").arg(i),
                                                   .workId = kWork,
                                                   .kind = parts.at(0),
                                                   .title = QStringLiteral("Existing"),
                                                   .sortOrder = parts.at(1).toLongLong(),
                                                   .wordCount = 10,
                                                   .createdAt = 1000,
                                                   .updatedAt = 1000};
        // Run to its end in each round, so a failing insert stops the test here and not in a later
        // comparison.
        run(space.db->insert(row));
    }
}

// Reads by id, not by place: result i belongs to entry i of the list given to insertExisting, even
// after the chapters have moved. For {"chapter@0", "appendix@1"} and a body chapter added between
// them it returns {0, 2}.
QList<qint64> sortOrdersOf(StoryWorkspace& space, qsizetype existingCount) {
    QList<qint64> orders;
    for (qsizetype i = 0; i < existingCount; ++i) {
        orders << space.chapter(QStringLiteral("e%1").arg(i)).sortOrder;
    }
    return orders;
}

// The title is taken by value because the coroutine needs it again after its first suspension. The
// repository and the log are references, so both must outlive the task.
QCoro::Task<void> addNamed(StoryRepository& repository, QString title, QStringList& log) {
    StoryChapterDraft draft{.title = title};
    const database::StoryChapter chapter = co_await repository.addChapter(std::move(draft), kWork);
    // Written when this caller resumes, so the order of the log lines is the order of resuming,
    // while the number in each line is the place the chapter got.
    log << QStringLiteral("%1 %2").arg(title).arg(chapter.sortOrder);
}

// Both additions start while another transaction holds the database, so
// both are waiting when it ends.
QCoro::Task<void> addBothAfterABusyTransaction(StoryWorkspace& space, QStringList& log) {
    // Declared before the tasks, so it outlives them. The lambda after it is a named object for
    // the same reason: a coroutine lambda reaches its captures through the closure, which must
    // still exist whenever the coroutine resumes.
    Latch latch;
    auto hold = [&latch](database::Transaction&) -> QCoro::Task<void> { co_await latch.wait(); };
    // A QCoro task starts running when it is called, up to its first suspension. The order of
    // these three calls is therefore the order of the requests: the holder, then "a", then "b".
    QCoro::Task<void> busy = space.db->transaction(hold);
    QCoro::Task<void> first = addNamed(space.repository, QStringLiteral("a"), log);
    QCoro::Task<void> second = addNamed(space.repository, QStringLiteral("b"), log);
    // Must come before the first co_await: the holder ends only after the release, so awaiting it
    // earlier would wait forever.
    latch.release();
    co_await busy;
    // An exception from either addition is rethrown where its task is awaited, and so reaches the
    // test through run().
    co_await first;
    co_await second;
}

}  // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test itself;
// it fills the table for the slot named before the suffix, which then runs once per row.
class StoryRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createWorkStoresTheDraft() {
        StoryWorkspace space;
        space.clock.now = 5000;
        StoryWorkDraft draft{.title = QStringLiteral("Title"),
                             .author = QStringLiteral("Author"),
                             .summary = QStringLiteral("Intro"),
                             .primaryGenre = QStringLiteral("ebook"),
                             .tags = {QStringLiteral("type:奇幻"), QStringLiteral("config:auto_chapter_numbering")},
                             .sourceType = QStringLiteral("model_essay")};
        const database::StoryWork work = run(space.repository.createWork(std::move(draft)));
        // The draft names no id, so the counting id source is asked for the first time and gives
        // "id-1".
        QCOMPARE(work.id, QStringLiteral("id-1"));
        QCOMPARE(work.title, QStringLiteral("Title"));
        QCOMPARE(work.author, QStringLiteral("Author"));
        QCOMPARE(work.summary, QStringLiteral("Intro"));
        QCOMPARE(work.primaryGenre, QStringLiteral("ebook"));
        // Compared as text, so the stored form counts: the tags in the draft's order, no spaces,
        // and the Chinese characters written as they are, not as escapes.
        QCOMPARE(work.tagsJson, QStringLiteral(R"(["type:奇幻","config:auto_chapter_numbering"])"));
        QCOMPARE(work.sourceType, QStringLiteral("model_essay"));
        QCOMPARE(work.status, QStringLiteral("draft"));
        QCOMPARE(work.revision, 1);
        QCOMPARE(work.wordCount, 0);
        QCOMPARE(work.createdAt, 5000);
        QCOMPARE(work.updatedAt, 5000);
        // Plans the draft leaves out are stored as absent, which is different from a plan of 0.
        QVERIFY(!work.plannedChapterCount && !work.plannedWordCount && !work.plannedWordsPerChapter);

        // A given id is kept; taking it twice is the database's primary-key failure.
        QCOMPARE(space.createWork(QStringLiteral("fixed")), QStringLiteral("fixed"));
        QVERIFY_THROWS_EXCEPTION(database::DatabaseError, space.createWork(QStringLiteral("fixed")));
    }

    void missingRowsFailWithNothingWritten() {
        StoryWorkspace space;
        space.createWork();
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, space.work(QStringLiteral("nope")));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, space.chapter(QStringLiteral("nope")));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.renameChapter(QStringLiteral("nope"), QStringLiteral("t"))));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.getChapterNumberingSettings(QStringLiteral("nope"))));
        // A chapter for a work that does not exist would be unreachable.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, space.addChapter(QStringLiteral("nope")));
        // Listing is the exception among these calls: an unknown work gives an empty list, where
        // the reads and the rename above throw.
        QVERIFY(run(space.repository.listChapters(QStringLiteral("nope"))).empty());
        // The refused addition above must leave no folder behind for a work that has no row.
        QVERIFY(!QDir(space.chaptersFolder(QStringLiteral("nope"))).exists());
    }

    // The number in a rhythm call is the new sort order plus one. It reads "append" when a body
    // chapter goes last and "insert" when existing chapters had to move up; an appendix, or a
    // preface in an empty work, causes no call.
    void placement_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("newOrder");
        QTest::addColumn<QList<qint64>>("existingOrders");
        QTest::addColumn<QStringList>("rhythmCalls");

        using L = QList<qint64>;
        using S = QStringList;
        QTest::newRow("first body chapter") << S{} << "chapter" << 0ll << L{} << S{"append rhythm 1"};
        QTest::newRow("first preface") << S{} << "preface" << 0ll << L{} << S{};
        QTest::newRow("first appendix") << S{} << "appendix" << 0ll << L{} << S{};
        // A preface moves every chapter up, so the ranges shift from its number.
        QTest::newRow("preface before the first chapter")
            << S{"chapter@0"} << "preface" << 0ll << L{1} << S{"insert rhythm 1"};
        // One past the highest order: 0 + 1 = 1. Nothing moves, so the call is an append with 1 +
        // 1 = 2.
        QTest::newRow("body chapter appended") << S{"chapter@0"} << "chapter" << 1ll << L{0} << S{"append rhythm 2"};
        // The new chapter takes the appendix's order 1 and the appendix moves to 2.
        QTest::newRow("body chapter before the appendix")
            << S{"chapter@0", "appendix@1"} << "chapter" << 1ll << L{0, 2} << S{"insert rhythm 2"};
        QTest::newRow("appendix goes last and shifts nothing")
            << S{"preface@0", "chapter@1"} << "appendix" << 2ll << L{0, 1} << S{};
        QTest::newRow("body chapter between preface and appendix")
            << S{"preface@0", "chapter@1", "appendix@2"} << "chapter" << 2ll << L{0, 1, 3} << S{"insert rhythm 3"};
        // With no body chapter to follow, the new one still goes before the appendix: it takes 0
        // and the appendix moves to 1.
        QTest::newRow("only an appendix") << S{"appendix@0"} << "chapter" << 0ll << L{1} << S{"insert rhythm 1"};
        // Orders are not renumbered. The new chapter takes the appendix's 9, the appendix moves to
        // 10, and 0 and 4 stay with the gap between them; the call gets 9 + 1 = 10.
        QTest::newRow("gaps stay") << S{"chapter@0", "chapter@4", "appendix@9"} << "chapter" << 9ll << L{0, 4, 10}
                                   << S{"insert rhythm 10"};
        // The preface takes the lowest order in use, 3, and not 0. Both chapters move up by one,
        // to 4 and 6, and the ranges shift from 3 + 1 = 4.
        QTest::newRow("preface at a first sort order above zero")
            << S{"chapter@3", "chapter@5"} << "preface" << 3ll << L{4, 6} << S{"insert rhythm 4"};
        QTest::newRow("unknown kind counts as body chapter")
            << S{"interlude@0"} << "preface" << 0ll << L{1} << S{"insert rhythm 1"};
        // Were "interlude" taken for an appendix, the new chapter would get 0 and push it to 1.
        QTest::newRow("unknown kind is no appendix") << S{"interlude@0"} << "chapter" << 1ll << L{0}
                                                     << S{"append rhythm 2"};
    }

    void placement() {
        QFETCH(QStringList, existing);
        QFETCH(QString, kind);
        QFETCH(qint64, newOrder);
        QFETCH(QList<qint64>, existingOrders);
        QFETCH(QStringList, rhythmCalls);

        StoryWorkspace space;
        space.createWork();
        // Needed for the calls column: a work without a rhythm tree gets no sync calls at all.
        space.addRhythmTree(kWork);
        insertExisting(space, existing);
        // Set after the preparation, so an updatedAt of 7000 on the work can come only from the
        // addition.
        space.clock.now = 7000;
        const database::StoryChapter added = space.chapter(
            space.addChapter(kWork, library::nouvraChapterKindFromStorage(kind), QStringLiteral("New")));

        QCOMPARE(added.sortOrder, newOrder);
        QCOMPARE(added.kind, kind);
        QCOMPARE(sortOrdersOf(space, existing.size()), existingOrders);
        QCOMPARE(space.rhythm->calls, rhythmCalls);
        const database::StoryWork work = space.work(kWork);
        // The totals have to take in the rows written directly to the table. With three of them
        // the work shows 4 chapters and 3 * 10 = 30 words, as the new chapter is empty.
        QCOMPARE(work.chapterCount, existing.size() + 1);
        QCOMPARE(work.wordCount, 10 * existing.size());
        QCOMPARE(work.updatedAt, 7000);
    }

    void secondPrefaceOrAppendixWritesNothing_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("second preface") << QStringList{"preface@0", "chapter@1"} << "preface"
                                        << "duplicate_preface_chapter";
        QTest::newRow("second appendix") << QStringList{"chapter@0", "appendix@1"} << "appendix"
                                         << "duplicate_appendix_chapter";
    }

    void secondPrefaceOrAppendixWritesNothing() {
        QFETCH(QStringList, existing);
        QFETCH(QString, kind);
        QFETCH(QString, message);

        StoryWorkspace space;
        space.createWork();
        space.addRhythmTree(kWork);
        insertExisting(space, existing);
        const database::StoryWork before = space.work(kWork);
        // Moves time on, so that even a write that changed nothing but the work's updatedAt would
        // make the row differ from `before`.
        space.clock.now += 1000;
        try {
            space.addChapter(kWork, library::nouvraChapterKindFromStorage(kind));
            // Reached only when addChapter returned. An exception other than StateError is not
            // caught here and fails the test as well.
            QFAIL("the duplicate was accepted");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(run(space.repository.listChapters(kWork)).size(), std::size_t(existing.size()));
        // Both tables start with the orders 0 and 1, so one fixed list serves both; a row with
        // other orders would need its own column.
        QCOMPARE(sortOrdersOf(space, existing.size()), (QList<qint64>{0, 1}));
        QCOMPARE(space.work(kWork), before);
        // insertExisting writes no files, so a folder here could only come from the refused
        // addition.
        QVERIFY(!QDir(space.chaptersFolder(kWork)).exists());
        QVERIFY(space.rhythm->calls.isEmpty());
    }

    void newChapterHasAnEmptyMarkdownFile() {
        StoryWorkspace space;
        space.createWork();
        space.clock.now = 9000;
        const database::StoryChapter chapter = space.chapter(space.addChapter(kWork));
        // createWork() was given the id "w", so the chapter is the first to use the counter.
        QCOMPARE(chapter.id, QStringLiteral("id-1"));
        QCOMPARE(chapter.workId, kWork);
        QCOMPARE(chapter.parentId, std::nullopt);
        QCOMPARE(chapter.status, QStringLiteral("draft"));
        // Stored relative to the workspace root; chapterFile() below builds the full path to the
        // same file.
        QCOMPARE(chapter.contentPath, QStringLiteral("works/w/chapters/id-1.md"));
        QCOMPARE(chapter.contentFormat, QStringLiteral("markdown"));
        // An empty chapter has a hash too. The column holds null only where a hash was never
        // stored or was removed.
        QCOMPARE(chapter.contentHash, QStringLiteral("811c9dc5"));
        QCOMPARE(chapter.wordCount, 0);
        QCOMPARE(chapter.revision, 1);
        // Creating a chapter does not count as editing it.
        QCOMPARE(chapter.lastEditedAt, std::nullopt);
        QCOMPARE(chapter.summary, QString());
        QCOMPARE(chapter.summarySource, QStringLiteral("manual"));
        QCOMPARE(chapter.createdAt, 9000);
        QCOMPARE(chapter.updatedAt, 9000);
        QFile file(space.chapterFile(kWork, chapter.id));
        // Has to be checked: reading a file that failed to open also gives empty bytes, and the
        // comparison below would then pass without a file.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray());
    }

    void concurrentAdditionsTakeDistinctPlaces() {
        StoryWorkspace space;
        space.createWork();
        QStringList log;
        run(addBothAfterABusyTransaction(space, log));
        // The places follow the order the additions were asked for; which of
        // the two callers resumes first is the event loop's choice.
        log.sort();
        // Each title is checked with its place. If both additions had read the same highest order,
        // both would show 0; if "b" had been served first, the log would be "a 1", "b 0".
        QCOMPARE(log, (QStringList{"a 0", "b 1"}));
        QCOMPARE(space.work(kWork).chapterCount, 2);
    }

    void rhythmSyncFollowsOnlyWorksWithARhythmTree() {
        StoryWorkspace space;
        space.createWork();
        space.addChapter(kWork);
        QVERIFY(space.rhythm->calls.isEmpty());

        // The oldest rhythm tree of the work is the one handed over.
        space.addRhythmTree(kWork, QStringLiteral("later"));
        // Has no WHERE, so it must run while "later" is the only tree. "older" then keeps the
        // created_at of 1000 that addRhythmTree writes.
        run(space.db->execute(QStringLiteral("UPDATE story_graphs SET created_at = 2000")));
        space.addRhythmTree(kWork, QStringLiteral("older"));
        space.addChapter(kWork);
        // One call for two chapters: the first, added before there was a tree, is not made up for.
        // The second has sort order 1, hence the number 2.
        QCOMPARE(space.rhythm->calls, QStringList{"append older 2"});
    }

    void withoutRhythmSyncTheChapterIsStoredAndTheGapReported() {
        StoryWorkspace space(false);
        space.createWork();
        space.addChapter(kWork);  // no rhythm tree: nothing to follow
        space.addRhythmTree(kWork);
        // The error comes after the chapter is stored, so a caller that catches it must not add
        // the chapter again; the two checks below count it.
        QVERIFY_THROWS_EXCEPTION(RhythmRangeSyncUnavailableError, space.addChapter(kWork));
        QCOMPARE(run(space.repository.listChapters(kWork)).size(), std::size_t(2));
        QCOMPARE(space.work(kWork).chapterCount, 2);
        // A preface moves the chapters, so its gap is reported too; an
        // appendix goes last and moves nothing.
        QVERIFY_THROWS_EXCEPTION(RhythmRangeSyncUnavailableError,
                                 space.addChapter(kWork, NouvraChapterKind::Preface));
        space.addChapter(kWork, NouvraChapterKind::Appendix);
        // Two body chapters, the preface and the appendix: the preface was stored too, although
        // its call threw.
        QCOMPARE(space.work(kWork).chapterCount, 4);
    }

    void renameKeepsTheTitleAsGiven() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        space.clock.now += 500;
        const database::StoryChapter renamed = run(space.repository.renameChapter(id, QStringLiteral("  新 名 ")));
        QCOMPARE(renamed.title, QStringLiteral("  新 名 "));
        QCOMPARE(renamed.updatedAt, space.clock.now);
        // The revision stays at 1: a new title moves updatedAt on the chapter and the work but is
        // no new version of the text.
        QCOMPARE(renamed.revision, 1);
        QCOMPARE(space.work(kWork).updatedAt, space.clock.now);
    }

    void outlineChangesSummaryFieldsOnlyWithTheSummary() {
        StoryWorkspace space;
        space.createWork();
        const QString id = space.addChapter(kWork);
        space.clock.now = 20'000;
        database::StoryChapter chapter =
            run(space.repository.updateChapterOutline(id, QStringLiteral("Plan"), QStringLiteral("T1"), "ai"));
        QCOMPARE(chapter.summary, QStringLiteral("Plan"));
        QCOMPARE(chapter.summarySource, QStringLiteral("ai"));
        QCOMPARE(chapter.summaryUpdatedAt, std::optional<qint64>(20'000));

        space.clock.now = 30'000;
        // The same summary with another title and no source given. The source "ai" and the time
        // 20'000 stay, because they describe the summary, while updatedAt moves to 30'000.
        chapter = run(space.repository.updateChapterOutline(id, QStringLiteral("Plan"), QStringLiteral("T2")));
        QCOMPARE(chapter.title, QStringLiteral("T2"));
        QCOMPARE(chapter.summarySource, QStringLiteral("ai"));
        QCOMPARE(chapter.summaryUpdatedAt, std::optional<qint64>(20'000));
        QCOMPARE(chapter.updatedAt, 30'000);
        QCOMPARE(chapter.revision, 1);
        QCOMPARE(space.work(kWork).updatedAt, 30'000);
    }

    void workTotalsCountEveryKind() {
        StoryWorkspace space;
        space.createWork();
        const QString preface = space.addChapter(kWork, NouvraChapterKind::Preface);
        const QString body = space.addChapter(kWork);
        const QString appendix = space.addChapter(kWork, NouvraChapterKind::Appendix);
        run(space.repository.saveChapterMarkdown(preface, QStringLiteral("one two")));
        run(space.repository.saveChapterMarkdown(body, QStringLiteral("三个字")));
        run(space.repository.saveChapterMarkdown(appendix, QStringLiteral("four five six seven")));
        const database::StoryWork work = space.work(kWork);
        // Words between spaces count one each, and so does each Chinese character: "one two" is 2,
        // "三个字" is 3, "four five six seven" is 4.
        QCOMPARE(work.wordCount, 2 + 3 + 4);
        QCOMPARE(work.chapterCount, 3);
    }

    void numberingSettings_data() {
        QTest::addColumn<QString>("tagsJson");
        QTest::addColumn<bool>("autoNumbering");
        QTest::addColumn<ChapterNumberStyle>("style");
        QTest::newRow("no tags") << "[]" << false << ChapterNumberStyle::ChapterArabic;
        QTest::newRow("both tags") << R"(["config:auto_chapter_numbering","config:chapter_number_style:hui-cn"])"
                                   << true << ChapterNumberStyle::HuiCn;
        // A style tag with a blank value is passed over and the search goes on to the next one,
        // whose value is trimmed to "ke-arabic".
        QTest::newRow("blank style, then a value")
            << R"(["config:chapter_number_style:  ","config:chapter_number_style: ke-arabic "])" << false
            << ChapterNumberStyle::KeArabic;
        QTest::newRow("unknown style") << R"(["config:chapter_number_style:roman"])" << false
                                       << ChapterNumberStyle::ChapterArabic;
        QTest::newRow("numbering tag must be exact") << R"(["config:auto_chapter_numbering:on"])" << false
                                                     << ChapterNumberStyle::ChapterArabic;
        // Tags that cannot be read do not throw; this row and the object below it give the same
        // defaults as a work without tags.
        QTest::newRow("not JSON") << "[oops" << false << ChapterNumberStyle::ChapterArabic;
        QTest::newRow("an object") << R"({"config:auto_chapter_numbering":1})" << false
                                   << ChapterNumberStyle::ChapterArabic;
    }

    void numberingSettings() {
        QFETCH(QString, tagsJson);
        QFETCH(bool, autoNumbering);
        QFETCH(ChapterNumberStyle, style);
        StoryWorkspace space;
        space.createWork();
        // Written to the column directly, because a draft takes a list of tags and could not
        // produce the broken text or the object.
        space.sql(QStringLiteral("UPDATE story_works SET tags_json = ?"), database::sqlArgs(tagsJson));
        const ChapterNumberingSettings settings = run(space.repository.getChapterNumberingSettings(kWork));
        QCOMPARE(settings.autoNumbering, autoNumbering);
        QCOMPARE(settings.style, style);
    }

    void decodesStoredObjects_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // "b" stays before "a": decoding and writing out again keep the order of the keys.
        QTest::newRow("object") << R"({"b":1,"a":[true,"x"]})" << R"({"b":1,"a":[true,"x"]})";
        QTest::newRow("array") << "[1,2]" << "{}";
        QTest::newRow("string") << R"("text")" << "{}";
        QTest::newRow("number") << "12.5" << "{}";
        QTest::newRow("null") << "null" << "{}";
    }

    void decodesStoredObjects() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(json::dumpCompactText(decodeStoredObject(text)), decoded);
    }

    // The other side of the table above: valid JSON of another type becomes an empty object, but
    // text that is not JSON throws, and so does no text at all.
    void decodeStoredObjectRefusesText() {
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, decodeStoredObject(QStringLiteral("{oops")));
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, decodeStoredObject(QString()));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the class's meta-object code would not be linked.
QUILLORY_TEST_CLASS(StoryRepositoryTest)
#include "story_repository_test.moc"
