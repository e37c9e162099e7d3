/*
 * Runs the chapter generation service on a real repository and checks the chapter rows, the beat
 * ranges and the chapter files it leaves. A GenerationSpace builds the work and its rhythm tree,
 * then review() loads the outline, beat block and slot plan that select() and apply() use. Tests
 * change the database after that load to make the plan out of date, or call review() again to
 * bring it up to date. Refusals are checked by comparing the state before and after the call.
 */
#include "test_registry.h"

#include "rhythm_planning_fixture.h"

#include "features/story/application/rhythm_chapter_generation_service.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_block_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using namespace quillory::story::test::planning;

namespace {

// A work "w" with chapters, its tree, and the beat "b" under the stage "s1"
// as the generation flow loaded them.
struct GenerationSpace : PlanningSpace {
    // "s" for a chapter with a summary, "e" without one, "a" for the appendix.
    GenerationSpace(const QString& chapters, const QString& tree) {
        StoryWorkDraft draft{.id = kWork, .title = QStringLiteral("Work")};
        run(repository.createWork(std::move(draft)));
        for (const QChar mark : chapters) {
            // Numbers follow the count of chapters so far, appendix included: "sssssa" gives the
            // titles c1 to c6, with c6 as the appendix.
            const int number = int(run(repository.listChapters(kWork)).size()) + 1;
            const auto kind =
                mark == u'a' ? library::NouvraChapterKind::Appendix : library::NouvraChapterKind::Chapter;
            StoryChapterDraft chapter{.title = QStringLiteral("c%1").arg(number), .kind = kind};
            const QString id = run(repository.addChapter(std::move(chapter), kWork)).id;
            // The title argument repeats the current title, so only the summary changes. Marks "e"
            // and "a" skip this step.
            if (mark == u's')
                run(repository.updateChapterOutline(id, QStringLiteral("已写"),
                                                    QStringLiteral("c%1").arg(number)));
        }
        const database::StoryGraphsCompanion graph{.id = QStringLiteral("g"),
                                                   .workId = kWork,
                                                   .kind = QStringLiteral("rhythm_tree"),
                                                   .title = QStringLiteral("Rhythm"),
                                                   .createdAt = 1000,
                                                   .updatedAt = 1000};
        run(db->insert(graph));
        buildTree(tree);
        // Has to come last, since it reads the chapters, the graph "g" and the block "b" that the
        // steps above put in place.
        review();
    }
    // The flow's load: the outline, the beat's block and the plan.
    void review() {
        // Calling this again replaces outline, beatBlock and plan together. Until then they keep
        // the state of the last load, even if the database has moved on, and the tests for changes
        // made meanwhile depend on that.
        const StoryGraphBundle bundle = run(repository.graphs().getGraphBundle(QStringLiteral("g")));
        const std::vector<database::StoryBlock> blocks =
            run(repository.graphs().listGraphBlocks(QStringLiteral("g")));
        outline = RhythmTreeOutline::fromData(blocks, bundle, run(repository.getWorkOrThrow(kWork)));
        beatBlock = *run(repository.blocks().getBlock(QStringLiteral("b")));
        // Built after the outline is assigned, because beat() and stage() look their nodes up in
        // it.
        plan = buildRhythmChapterSlotPlanFor(snapshots(), beat(), stage());
    }
    std::vector<RhythmChapterSnapshot> snapshots() {
        std::vector<RhythmChapterSnapshot> list;
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) {
            list.push_back(rhythmChapterSnapshotOf(chapter));
        }
        return list;
    }
    // The result is dereferenced unchecked here and in stage(), so a tree string must contain both
    // "b" and "s1".
    const RhythmTreeOutlineNode& beat() const { return *outline.node(QStringLiteral("n-b")); }
    const RhythmTreeOutlineNode& stage() const { return *outline.node(QStringLiteral("n-s1")); }
    // The reviewed slot of that number with a candidate; an existing chapter keeps its title.
    RhythmChapterGenerationSelection select(int number, QString title = {},
                                            QString summary = QStringLiteral("规划")) const {
        for (const RhythmChapterSlot& slot : plan.slots) {
            if (slot.chapterNumber != number) continue;
            // With no title given, slot 6 gets "新6" if it is missing, or its chapter's own title
            // if it exists, so the default candidate passes the title checks.
            if (title.isEmpty())
                title = slot.snapshot ? slot.snapshot->title : QStringLiteral("新%1").arg(number);
            return {slot, {number, title, summary}};
        }
        // A number outside the plan yields an invented missing slot instead of a failure here, so
        // that the service itself has to reject it.
        return {{number, RhythmChapterSlotStatus::missing, std::nullopt}, {number, title, summary}};
    }
    // Passes the beat, stage, plan and block from the last review(), not fresh ones. The
    // selections are taken by value, so a caller can apply the same list again.
    QCoro::Task<RhythmChapterGenerationResult> apply(
        std::vector<RhythmChapterGenerationSelection> selections) {
        return generation.apply(beat(), plan, stage(), std::move(selections), beatBlock, kWork);
    }
    // "title:summary:source" by sort order.
    QStringList chapterOutlines() {
        QStringList rows;
        for (const database::StoryChapter& chapter : run(repository.listChapters(kWork))) {
            rows << QStringLiteral("%1:%2:%3").arg(chapter.title, chapter.summary, chapter.summarySource);
        }
        return rows;
    }
    // An empty string means that apply() went through, so comparing with a real message also fails
    // when nothing was refused. Exceptions of other types are not caught and fail the test.
    QString refusal(std::vector<RhythmChapterGenerationSelection> selections) {
        try {
            run(apply(std::move(selections)));
        } catch (const RhythmChapterGenerationException& error) {
            return error.message();
        }
        return QString();
    }

    // The repository comes from the base class and is therefore constructed before this member
    // takes it.
    RhythmChapterGenerationService generation{repository};
    RhythmTreeOutline outline;
    database::StoryBlock beatBlock;
    RhythmChapterSlotPlan plan;
};

// The rows together with the chapter files, for the fault sweep.
struct GenerationFaultSpace {
    // Held by reference, so the space must outlive this wrapper.
    GenerationSpace& space;
    void sql(const QString& statement, database::SqlArgs args = {}) { space.sql(statement, std::move(args)); }
    void installFaults() { space.installFaults(); }
    // Rows and files are joined into one list, so a leftover of either kind makes two snapshots
    // differ.
    QStringList snapshot() { return space.snapshot() + space.files(); }
};

// Beat b covers chapters 6 to 8. With "sssss" all three are missing; with "ssssse" chapter 6
// exists without a summary and 7 and 8 are missing.
const QString kTree = QStringLiteral("book:1-10 | s1:1-10 a:1-5 b:6-8 c:9-10");

}  // namespace

class RhythmChapterGenerationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingChaptersAreCreatedAtTheAppendPoint() {
        GenerationSpace space(QStringLiteral("sssss"), kTree);
        // Taken before the call, to show that appending 6 to 8 inside b:6-8 shifts no range.
        const QStringList ranges = space.ranges();
        // The selections arrive as 8, 6, 7, but the chapters must come out in number order: 一, 二,
        // 三.
        const RhythmChapterGenerationResult result =
            run(space.apply({space.select(8, QStringLiteral("三")), space.select(6, QStringLiteral("一")),
                             space.select(7, QStringLiteral("二"), QStringLiteral("规划二"))}));
        QCOMPARE(result, (RhythmChapterGenerationResult{.createdCount = 3, .filledCount = 0}));
        const QStringList outlines = space.chapterOutlines();
        QCOMPARE(outlines.mid(5), (QStringList{QStringLiteral("一:规划:ai"), QStringLiteral("二:规划二:ai"),
                                               QStringLiteral("三:规划:ai")}));
        // Appended inside the planned ranges, which stay as they were.
        QCOMPARE(space.ranges(), ranges);
        // Five files from the setup and one for each of the three new chapters.
        QCOMPARE(space.files().size(), 8);
    }

    // One call may mix both kinds of write: slot 6 gets a summary and slot 7 becomes a new
    // chapter. The candidate title " c6 " is accepted for chapter c6, so padding is not taken for
    // a new title, and the stored title stays "c6".
    void emptySummariesAreFilledAndTitlesKept() {
        GenerationSpace space(QStringLiteral("ssssse"), kTree);
        const RhythmChapterGenerationResult result =
            run(space.apply({space.select(7, QStringLiteral("二")),
                             space.select(6, QStringLiteral(" c6 "), QStringLiteral("补写"))}));
        QCOMPARE(result, (RhythmChapterGenerationResult{.createdCount = 1, .filledCount = 1}));
        QCOMPARE(space.chapterOutlines().mid(5),
                 (QStringList{QStringLiteral("c6:补写:ai"), QStringLiteral("二:规划:ai")}));
    }

    void aNewChapterGoesBeforeTheAppendix() {
        GenerationSpace space(QStringLiteral("sssssa"),
                              QStringLiteral("book:1-10 | s1:1-10 a:1-5 b:6-6 c:7-10"));
        // The appendix sits at position 6, where the beat starts, and must not block the plan:
        // slot 6 still counts as open.
        QCOMPARE(space.plan.block, RhythmChapterSlotBlock::none);
        // This insert lands at the first chapter of b:6-6, so b becomes 7-7 and c:7-10 becomes
        // 8-11. The book and s1 keep their start and grow from 10 to 11, while a:1-5 ends before
        // the insert and stays.
        run(space.apply({space.select(6, QStringLiteral("一"))}));
        const std::vector<database::StoryChapter> chapters = run(space.repository.listChapters(kWork));
        QCOMPARE(chapters.size(), std::size_t{7});
        QCOMPARE(chapters[5].title, QStringLiteral("一"));
        QCOMPARE(chapters[6].kind, QStringLiteral("appendix"));
        // Sort order counts from zero, so 6 puts the appendix after six chapters.
        QCOMPARE(chapters[6].sortOrder, qint64(6));
        // An insert at a beat's first chapter moves that beat and those after it on.
        QCOMPARE(space.ranges(), (QStringList{QStringLiteral("book=[1,11]"), QStringLiteral("s1=[1,11]"),
                                              QStringLiteral("a=[1,5]"), QStringLiteral("b=[7,7]"),
                                              QStringLiteral("c=[8,11]")}));
    }

    void choicesAreCheckedBeforeAnyWrite_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("message");
        // An empty choice splits into no numbers, so the service receives an empty list.
        QTest::newRow("nothing") << QString() << QStringLiteral("每次只能写入 1 到 5 章");
        QTest::newRow("6 and 8 without 7")
            << QStringLiteral("6 8") << QStringLiteral("缺失章节需要按顺序生成");
        QTest::newRow("the same slot twice")
            << QStringLiteral("6 6") << QStringLiteral("章节选择已变化，请重新生成");
        // Chapter 9 belongs to beat c, so select() finds no slot for it in the plan and makes one
        // up.
        QTest::newRow("a slot outside the plan")
            << QStringLiteral("9") << QStringLiteral("章节选择已变化，请重新生成");
        QTest::newRow("another number on the candidate")
            << QStringLiteral("number") << QStringLiteral("章节选择已变化，请重新生成");
        // The summary holds only a space and an ideographic space, so a plain test for emptiness
        // would let it through.
        QTest::newRow("a blank summary")
            << QStringLiteral("blank") << QStringLiteral("章节标题和概要不能为空");
        // One over the limit of 80; the next row does the same with 601 against 600. The character
        // used fills one UTF-16 unit, so the QString length equals the repeat count.
        QTest::newRow("an 81-unit title")
            << QStringLiteral("long title") << QStringLiteral("章节标题最多 80 字，概要最多 600 字");
        QTest::newRow("a 601-unit summary")
            << QStringLiteral("long summary") << QStringLiteral("章节标题最多 80 字，概要最多 600 字");
        QTest::newRow("a new title for a chapter")
            << QStringLiteral("retitle") << QStringLiteral("已有章节不能改写标题");
    }
    void choicesAreCheckedBeforeAnyWrite() {
        QFETCH(QString, choice);
        QFETCH(QString, message);
        // The beat starts at 5 here, so the plan holds one existing chapter, needed by the
        // "retitle" row, as well as the missing 6 to 8.
        GenerationSpace space(QStringLiteral("sssss"),
                              QStringLiteral("book:1-10 | s1:1-10 a:1-4 b:5-8 c:9-10"));
        std::vector<RhythmChapterGenerationSelection> selections;
        if (choice == QStringLiteral("number")) {
            selections = {space.select(6)};
            // The slot still says 6 while the candidate says 7, and the two must agree.
            selections[0].candidate.chapterNumber = 7;
        } else if (choice == QStringLiteral("blank")) {
            selections = {space.select(6, QStringLiteral("一"), QStringLiteral(" \u3000"))};
        } else if (choice == QStringLiteral("long title")) {
            selections = {space.select(6, QString(81, u'长'))};
        } else if (choice == QStringLiteral("long summary")) {
            selections = {space.select(6, QStringLiteral("一"), QString(601, u'长'))};
        } else if (choice == QStringLiteral("retitle")) {
            // Chapter 5 has a summary in this tree; give it none first.
            run(space.repository.updateChapterOutline(run(space.repository.listChapters(kWork))[4].id,
                                                      QString(), QStringLiteral("c5")));
            // Loads the plan again so that slot 5 is listed with an empty summary. Without this
            // the selection would still carry the chapter as complete.
            space.review();
            selections = {space.select(5, QStringLiteral("新名"))};
        } else {
            // Any choice not named above is read as slot numbers: "6 8" selects 6 and 8. A new
            // keyword needs its own branch, or toInt() turns it into slot 0.
            for (const QString& number : choice.split(u' ', Qt::SkipEmptyParts))
                selections.push_back(space.select(number.toInt()));
        }
        // Taken after the edit in the "retitle" branch, so only writes made by the refused call
        // would show.
        const QStringList before = space.snapshot();
        QCOMPARE(space.refusal(selections), message);
        QCOMPARE(space.snapshot(), before);
    }

    void changesSinceTheReviewRefuseInsideTheTransaction_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("7 and 8 while 6 is missing")
            << QStringLiteral("skip 6") << QStringLiteral("章节编号已变化，请重新打开生成流程");
        QTest::newRow("a summary typed meanwhile")
            << QStringLiteral("summary") << QStringLiteral("章节槽位已变化，请重新打开生成流程");
        QTest::newRow("the chapter renamed meanwhile")
            << QStringLiteral("rename") << QStringLiteral("章节在审阅期间已变化，请重新生成");
        QTest::newRow("the beat retitled meanwhile")
            << QStringLiteral("beat") << QStringLiteral("小节奏在审阅期间已变化，请重新生成");
        QTest::newRow("a chapter added meanwhile")
            << QStringLiteral("added") << QStringLiteral("章节槽位已变化，请重新打开生成流程");
    }
    void changesSinceTheReviewRefuseInsideTheTransaction() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        GenerationSpace space(QStringLiteral("ssssse"), kTree);
        const QString sixth = run(space.repository.listChapters(kWork))[5].id;
        // Chosen before the change below, so in all cases but "skip 6" they carry slots from the
        // earlier review.
        std::vector<RhythmChapterGenerationSelection> selections{space.select(6), space.select(7),
                                                                 space.select(8)};
        // Moves the clock on, so the changes below come later than the reviewed state.
        space.clock.now += 5000;
        // The one case that reviews again. The plan is then current and 7 and 8 follow each other,
        // but with five chapters left the next number is 6, so the refusal is about numbering and
        // not about a changed slot.
        if (change == QStringLiteral("skip 6")) {
            run(space.repository.deleteChapter(sixth));
            space.review();
            selections = {space.select(7), space.select(8)};
        } else if (change == QStringLiteral("summary")) {
            run(space.repository.updateChapterOutline(sixth, QStringLiteral("作者写的"),
                                                      QStringLiteral("c6")));
        } else if (change == QStringLiteral("rename")) {
            // The slot stays an existing chapter with an empty summary, so its status alone does
            // not reveal the change; the title has to be compared too. The "summary" case does
            // alter the status and gets the slot message.
            run(space.repository.renameChapter(sixth, QStringLiteral("c6 改")));
        } else if (change == QStringLiteral("beat")) {
            run(space.repository.blocks().updateBlockRecord(QStringLiteral("b"), std::nullopt, std::nullopt,
                                                            std::nullopt, QStringLiteral("新节奏名")));
        } else {
            // There are six chapters, so this one becomes the seventh and takes the number that
            // the selection holds as missing.
            StoryChapterDraft added{.title = QStringLiteral("外来")};
            run(space.repository.addChapter(std::move(added), kWork));
        }
        // Taken after the change made on purpose, so the comparison covers only what the refused
        // call did.
        const QStringList before = space.snapshot();
        const QStringList files = space.files();
        QCOMPARE(space.refusal(selections), message);
        QCOMPARE(space.snapshot(), before);
        QCOMPARE(space.files(), files);
    }

    void writeFailuresRollBackEverything() {
        GenerationSpace space(QStringLiteral("ssssse"), kTree);
        const std::vector<RhythmChapterGenerationSelection> selections{
            space.select(6, QStringLiteral("c6"), QStringLiteral("补写")), space.select(7), space.select(8)};
        GenerationFaultSpace faults{space};
        // The lambda starts a new apply() for each attempt and copies the selections into it, so
        // every attempt begins with the same input.
        const int writes = writefaults::sweepWriteFaults(
            faults, [&] { return space.apply(selections); }, 200);
        QVERIFY2(writes > 0, "a failed write left a row or a file behind");
        // The sweep has to end with a successful run: chapter 6 is filled, and 7 and 8 are added
        // under the default titles from select().
        QCOMPARE(space.chapterOutlines().mid(5),
                 (QStringList{QStringLiteral("c6:补写:ai"), QStringLiteral("新7:规划:ai"),
                              QStringLiteral("新8:规划:ai")}));
    }

    void otherFailuresNameTheWrite() {
        GenerationSpace space(QStringLiteral("sssss"), kTree);
        space.installFaults();
        space.failWrite(1);
        // The selection itself is valid, so the injected fault causes the failure. As refusal()
        // catches just the service's own exception, a message here also proves that the fault was
        // wrapped in that type.
        const QString message = space.refusal({space.select(6)});
        space.failWrite(0);
        QVERIFY2(message.startsWith(QStringLiteral("章节写入失败：")), qPrintable(message));
        // Five files and five rows, as set up: the failed chapter 6 leaves neither behind.
        QCOMPARE(space.files().size(), 5);
        QCOMPARE(run(space.repository.listChapters(kWork)).size(), std::size_t{5});
    }
};

QUILLORY_TEST_CLASS(RhythmChapterGenerationTest)

#include "rhythm_chapter_generation_test.moc"
