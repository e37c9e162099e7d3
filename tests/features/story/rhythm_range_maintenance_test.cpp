/*
 * Drives chapter creation, beat range changes, sibling reorders and reconciliation through the
 * story repository, and checks how the chapter ranges stored in a rhythm tree follow. A test fills
 * a RhythmSpace with createWork, then lays a tree over the chapters with buildTree, whose text
 * names the book first and then, per group, a stage followed by its beats. Chapters that belong to
 * the starting state go in before buildTree, since adding one later moves the ranges. Ranges,
 * revisions or row snapshots are then compared with the expected state. Further tests inject write
 * faults and overlap two insertions.
 */
#include "test_registry.h"

#include "busy_worker.h"
#include "rhythm_tree_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::NouvraChapterKind;

namespace rhythm_range_maintenance_test {

// Two stages of two beats each cover chapters 1 to 30 without a gap, so a beat that grows has to
// take chapters from a neighbour. Beat c going from 16-20 to 18-25, for example, reaches five
// chapters into d.
const QString kFiveBeats = QStringLiteral("book:1-30 | s1:1-15 a:1-10 b:11-15 | s2:16-30 c:16-20 d:21-30");

// A body chapter in front of every other, as chapter generation places one.
QCoro::Task<void> insertAtFront(RhythmSpace& space, QString title) {
    // The shift, the new row and the range update share one transaction, so a failure in any of
    // them undoes all three. The lambda captures by reference, which holds because the enclosing
    // coroutine awaits the transaction and keeps its frame alive until then.
    auto insert = [&](database::Transaction& tx) -> QCoro::Task<void> {
        // Moving the whole work up by one frees sort order 0 for the new row. Inserting first
        // would leave two chapters at 0, and the update would then move both.
        co_await space.db->execute(QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE work_id = ?"),
                                   database::sqlArgs(kWork), {}, &tx);
        const database::StoryChaptersCompanion row{.id = title, .workId = kWork, .title = title, .sortOrder = 0,
                                                   .createdAt = 1, .updatedAt = 1};
        co_await space.db->insert(row, &tx);
        // Sort orders count from 0 and chapter numbers from 1, so the row at sort order 0 is
        // reported as chapter 1.
        co_await space.repository.syncRhythmRangeAfterChapterInsert(1, kWork, &tx);
    };
    co_await space.db->transaction(insert);
}

// Compares position by position, so both lists must come from the same blocks in the same order,
// and the later list must not be the shorter one. It counts blocks whose revision differs, not how
// often each was written.
int changedRevisions(const QList<qint64>& before, const QList<qint64>& after) {
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) changed += before.at(i) != after.at(i) ? 1 : 0;
    return changed;
}

}  // namespace rhythm_range_maintenance_test

using namespace rhythm_range_maintenance_test;

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data. Tests that need a work build their own RhythmSpace, so no rows pass from one test or data
// row to the next.
class RhythmRangeMaintenanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chapterCreationMovesTheRanges_data() {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<bool>("appendix");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("changed");
        // Chapter 31 extends the last beat d from 30 to 31, and its parents s2 and book grow with
        // it, which makes the three changed blocks.
        QTest::newRow("append 31") << kFiveBeats << 30 << false
                                   << QStringList{"book=[1,31]", "s1=[1,15]", "a=[1,10]", "b=[11,15]", "s2=[16,31]", "c=[16,20]", "d=[21,31]"} << 3;
        // The book already reaches 250, so only d and s2 grow and the count drops to two. Stage s3
        // starts at 200, far behind the new chapter, and keeps its range.
        QTest::newRow("append with the book at 250")
            << QStringLiteral("book:1-250 | s1:1-15 a:1-10 b:11-15 | s2:16-30 c:16-20 d:21-30 | s3:200-250") << 30 << false
            << QStringList{"book=[1,250]", "s1=[1,15]", "a=[1,10]", "b=[11,15]", "s2=[16,31]", "c=[16,20]", "d=[21,31]", "s3=[200,250]"} << 2;
        // With no beat to take the new chapter, the append changes nothing, not even the stage
        // that ended at the last chapter.
        QTest::newRow("append without beats") << QStringLiteral("book:1-30 | s1:1-30") << 30 << false
                                              << QStringList{"book=[1,30]", "s1=[1,30]"} << 0;
        // The appendix keeps its place at the end, so the new body chapter becomes number 11. Beat
        // b starts there and moves from 11-20 to 12-21, while a still ends at 10; number 11 then
        // lies in the stage but in neither beat.
        QTest::newRow("insert at 11") << QStringLiteral("book:2-20 | s1:2-20 a:2-10 b:11-20") << 10 << true
                                      << QStringList{"book=[2,21]", "s1=[2,21]", "a=[2,10]", "b=[12,21]"} << 3;
        // A stage without beats holds its chapters by its range, so it moves with them.
        QTest::newRow("insert before a stage without beats")
            << QStringLiteral("book:1-13 | s1:1-10 a:1-10 | s2:11-12 | s3:13-13 b:13-13") << 10 << true
            << QStringList{"book=[1,14]", "s1=[1,10]", "a=[1,10]", "s2=[12,13]", "s3=[14,14]", "b=[14,14]"} << 4;
        // The last beat would reach over the stage without beats.
        QTest::newRow("append behind a stage without beats")
            << QStringLiteral("book:1-30 | s1:1-20 a:1-20 | s2:21-30") << 30 << false
            << QStringList{"book=[1,30]", "s1=[1,20]", "a=[1,20]", "s2=[21,30]"} << 0;
    }
    void chapterCreationMovesTheRanges() {
        QFETCH(QString, tree);
        QFETCH(int, chapters);
        QFETCH(bool, appendix);
        RhythmSpace space;
        space.createWork(chapters);
        // The appendix is added before the tree exists, so that only the chapter under test can
        // move a range.
        if (appendix) {
            StoryChapterDraft draft{.title = QStringLiteral("appendix"), .kind = NouvraChapterKind::Appendix};
            run(space.repository.addChapter(std::move(draft), kWork));
        }
        space.buildTree(tree);
        // Taken after buildTree, so the count covers the writes of the one addChapter call below
        // and none of the setup.
        const QList<qint64> before = space.revisions();
        run(space.repository.addChapter(StoryChapterDraft{.title = QStringLiteral("new")}, kWork));
        QTEST(space.ranges(), "expected");
        QTEST(changedRevisions(before, space.revisions()), "changed");
    }

    // A preface becomes chapter 1 and pushes the body chapters up by one. All ranges must move by
    // the same step, so that a beat names new numbers but still holds the same chapters.
    void prefaceShiftsEveryBeatAndJoinsNone() {
        RhythmSpace space;
        space.createWork(10);
        space.buildTree(QStringLiteral("book:1-10 | s:1-10 a:1-5 b:6-10"));
        // Lists the chapter ids each beat holds. It reads the stored payloads and the body
        // chapters anew on each call, so calling it before and after the preface compares real
        // membership instead of numbers, which are meant to differ.
        const auto members = [&space] {
            std::vector<RhythmBeatSlot> beats{{QStringLiteral("a"), 0, {}, {}}, {QStringLiteral("b"), 1, {}, {}}};
            for (RhythmBeatSlot& beat : beats) {
                const json::Json payload = space.payloadOf(beat.blockId);
                beat.range = {payload["startChapter"].get<int>(), payload["endChapter"].get<int>()};
            }
            QStringList ids;
            for (const RhythmBeatSlot& beat :
                 RhythmChapterRangePolicy::assignChapters(beats, run(space.repository.listBodyChapterSlots(kWork)))) {
                ids << beat.blockId + u'=' + beat.chapterIds.join(u',');
            }
            return ids;
        };
        const QStringList before = members();
        run(space.repository.addChapter(StoryChapterDraft{.title = QStringLiteral("序"), .kind = NouvraChapterKind::Preface}, kWork));
        QCOMPARE(space.ranges(), (QStringList{"book=[2,11]", "s=[2,11]", "a=[2,6]", "b=[7,11]"}));
        QCOMPARE(members(), before);
    }

    // Widening b from 6-10 to 4-12 takes chapters 4 and 5 from a and 11 and 12 from c, leaving 2-3
    // and 13-15. The stage and the book still span 2-15.
    void beatRangeGivesWayAndRepeats() {
        RhythmSpace space;
        space.createWork(15);
        space.buildTree(QStringLiteral("book:2-15 | s:2-15 a:2-5 b:6-10 c:11-15"));
        run(space.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("b"), 4, 12));
        const QStringList expected{"book=[2,15]", "s=[2,15]", "a=[2,3]", "b=[4,12]", "c=[13,15]"};
        QCOMPARE(space.ranges(), expected);
        // Asking for the range b already has must not raise a revision, so a repeated request
        // leaves no trace.
        const QList<qint64> revisions = space.revisions();
        run(space.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("b"), 4, 12));
        QCOMPARE(space.revisions(), revisions);
        try {
            // Only a beat can be given a range this way; the id of a stage is refused with a
            // StateError.
            run(space.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("s"), 4, 12));
            QFAIL("a stage took a beat range");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("未找到目标小节奏"));
        }
    }

    void reorderCarriesTheChapters_data() {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("ordered");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QStringList>("orders");
        // The beat's chapters travel with it: b held c3 and c4, so these come first and b becomes
        // 1-2, while a takes 3-4. An entry such as "b=0" in the last column is a block id with the
        // order expected in its payload.
        QTest::newRow("second beat first") << QStringLiteral("book:1-6 | s:1-6 a:1-2 b:3-4 c:5-6") << QStringList{"b", "a", "c"} << "s"
                                           << QStringList{"book=[1,6]", "s=[1,6]", "a=[3,4]", "b=[1,2]", "c=[5,6]"}
                                           << QStringList{"c3", "c4", "c1", "c2", "c5", "c6"} << QStringList{"a=1", "b=0", "c=2"};
        // When none of the reordered stages has beats, chapters and ranges stay and only the
        // stages' order values swap.
        QTest::newRow("two stages without beats") << QStringLiteral("book:1-6 | s1:1-3 | s2:4-6") << QStringList{"s2", "s1"} << "book"
                                                  << QStringList{"book=[1,6]", "s1=[1,3]", "s2=[4,6]"}
                                                  << QStringList{"c1", "c2", "c3", "c4", "c5", "c6"} << QStringList{"s1=1", "s2=0"};
        // One sibling with beats is enough for chapters to move, and then the stage without beats
        // takes its own along: s2 held 4-6 and now leads with 1-3.
        QTest::newRow("stage without beats carries its chapters")
            << QStringLiteral("book:1-6 | s1:1-3 a:1-3 | s2:4-6") << QStringList{"s2", "s1"} << "book"
            << QStringList{"book=[1,6]", "s1=[4,6]", "a=[4,6]", "s2=[1,3]"}
            << QStringList{"c4", "c5", "c6", "c1", "c2", "c3"} << QStringList{"s1=1", "s2=0"};
    }
    void reorderCarriesTheChapters() {
        QFETCH(QString, tree);
        QFETCH(QStringList, ordered);
        QFETCH(QString, parent);
        QFETCH(QStringList, orders);
        RhythmSpace space;
        space.createWork(6);
        space.buildTree(tree);
        // Moving a chapter changes its sort order but must not raise its revision. The lists are
        // compared by position, in the order listChapters returns them.
        const QList<qint64> chapterRevisions = [&space] {
            QList<qint64> list;
            for (const database::StoryChapter& c : run(space.repository.listChapters(kWork))) list << c.revision;
            return list;
        }();
        const QList<qint64> before = space.revisions();
        run(space.repository.reorderRhythmSiblings(QStringLiteral("g"), ordered, parent));
        QTEST(space.ranges(), "expected");
        QTEST(space.chapterOrder(), "chapters");
        for (const QString& entry : orders) {
            QCOMPARE(space.payloadOf(entry.section(u'=', 0, 0))["order"].get<int>(), entry.section(u'=', 1).toInt());
        }
        QList<qint64> after;
        for (const database::StoryChapter& c : run(space.repository.listChapters(kWork))) after << c.revision;
        QCOMPARE(after, chapterRevisions);
        // A tree text has one colon per block, so three colons pick out the row with a book and
        // two stages without beats. There the two swapped order values are the only block changes
        // allowed.
        if (tree.count(u':') == 3) {
            QCOMPARE(changedRevisions(before, space.revisions()), 2);  // the two orders only
        }
    }

    // Chapter 5 lies outside every beat; the reorder must not hand its number out.
    void reorderKeepsSortOrdersDistinct() {
        RhythmSpace space;
        // Deleting c1 and c6 leaves gaps in the sort orders, so chapter numbers 1 and 6 belong to
        // nobody. Beat e, written as 6-5, is empty.
        space.createWork(10);
        for (const database::StoryChapter& chapter : run(space.repository.listChapters(kWork))) {
            if (chapter.title == QStringLiteral("c1") || chapter.title == QStringLiteral("c6")) {
                run(space.repository.deleteChapter(chapter.id));
            }
        }
        space.buildTree(QStringLiteral("book:2-10 | s:2-10 a:2-4 e:6-5 c:7-10"));
        run(space.repository.reorderRhythmSiblings(QStringLiteral("g"), {"c", "e", "a"}, QStringLiteral("s")));
        QSet<qint64> orders;
        for (const database::StoryChapter& chapter : run(space.repository.listChapters(kWork))) orders.insert(chapter.sortOrder);
        QCOMPARE(orders.size(), 8);
        // The beats own the numbers 2, 3, 4, 7, 8, 9 and 10, which are dealt out again in the new
        // order. Beat c gets 2, 3, 4 and 7, and a gets 8, 9 and 10. Chapter c5 keeps number 5, so
        // it now sits between c9 and c10, and c spans 2-7 around it.
        QCOMPARE(space.chapterOrder(), (QStringList{"c7", "c8", "c9", "c5", "c10", "c2", "c3", "c4"}));
        QCOMPARE(space.ranges(), (QStringList{"book=[2,10]", "s=[2,10]", "a=[8,10]", "e=[8,7]", "c=[2,7]"}));
    }

    void reorderRefusesSharedSortOrders() {
        RhythmSpace space;
        // E holds only the appendix, whose number is never handed out, so the
        // numbers run short: A would keep its range while C takes chapter 2's.
        space.createWork(10);
        run(space.repository.addChapter(
            StoryChapterDraft{.title = QStringLiteral("appendix"), .kind = NouvraChapterKind::Appendix}, kWork));
        space.buildTree(QStringLiteral("book:1-11 | s:1-11 a:1-5 c:6-10 e:11-11"));
        // The snapshot is taken after the setup, so the comparison at the end shows that the
        // refused reorder wrote neither chapters nor blocks.
        const QStringList before = space.snapshot();
        try {
            run(space.repository.reorderRhythmSiblings(QStringLiteral("g"), {"e", "c", "a"}, QStringLiteral("s")));
            QFAIL("a shared sort order was written");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("章节顺序冲突，请刷新大纲后重试。"));
        }
        QCOMPARE(space.snapshot(), before);
    }

    // Two stages trade places: their chapters and blocks take the full
    // renumbering, and the third stage, its beats, its chapters and the book
    // keep their rows untouched.
    void stageMoveWritesOnlyWhatChanges() {
        RhythmSpace space;
        space.createWork(12);
        space.buildTree(QStringLiteral("book:1-12 | s1:1-4 a:1-2 b:3-4 | s2:5-8 c:5-6 d:7-8 | s3:9-12 e:9-10 f:11-12"));
        const QStringList before = space.snapshot();
        // Moving the clock on keeps a time stamped by the reorder apart from one stamped during
        // the setup.
        space.clock.now += 1000;
        run(space.repository.reorderRhythmSiblings(QStringLiteral("g"), {"s2", "s1", "s3"}, QStringLiteral("book")));
        QCOMPARE(space.chapterOrder(), (QStringList{"c5", "c6", "c7", "c8", "c1", "c2", "c3", "c4", "c9", "c10", "c11", "c12"}));
        QCOMPARE(space.ranges(), (QStringList{"book=[1,12]", "s1=[5,8]", "a=[5,6]", "b=[7,8]", "s2=[1,4]", "c=[1,2]",
                                              "d=[3,4]", "s3=[9,12]", "e=[9,10]", "f=[11,12]"}));
        QStringList written;
        const QStringList after = space.snapshot();
        for (const QString& row : after) {
            // A row counts as written when its full text was absent before, so a change in a
            // single column is enough. A row that vanished would not show up here; the checks on
            // order and ranges above cover that.
            if (before.contains(row)) continue;
            const QStringList cells = row.split(u'|');
            // A chapter by its title, a block by its id.
            written << (cells.at(0) == QStringLiteral("story_chapters") ? cells.at(5) : cells.at(0) + u':' + cells.at(1));
        }
        written.sort();
        QCOMPARE(written, (QStringList{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "story_blocks:a", "story_blocks:b",
                                       "story_blocks:c", "story_blocks:d", "story_blocks:s1", "story_blocks:s2"}));
    }

    void reconciliationOnlyWidens() {
        RhythmSpace space;
        space.createWork(12);
        space.buildTree(QStringLiteral("book:5-8 | s:5-8 a:3-6 b:7-12"));
        // Both parents are too narrow for the beats, which span 3 to 12, so two blocks are
        // widened. The second run finds nothing left to do and returns 0.
        QCOMPARE(run(space.repository.reconcileRhythmRanges(kWork)), 2);
        QCOMPARE(space.ranges(), (QStringList{"book=[3,12]", "s=[3,12]", "a=[3,6]", "b=[7,12]"}));
        QCOMPARE(run(space.repository.reconcileRhythmRanges(kWork)), 0);
    }

    // A range needs whole numbers, a start of at least 1 and an end not before the start. 2.0 is
    // refused because JSON stores it as a floating-point number, although its value is whole.
    void rangeFromBlockPayload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start 0") << R"({"startChapter": 0, "endChapter": 3})" << "";
        QTest::newRow("fraction") << R"({"startChapter": 2.0, "endChapter": 3})" << "";
        QTest::newRow("one chapter") << R"({"startChapter": 2, "endChapter": 2})" << "2-2";
        QTest::newRow("end first") << R"({"startChapter": 4, "endChapter": 3})" << "";
    }
    void rangeFromBlockPayload() {
        QFETCH(QString, payload);
        QFETCH(QString, expected);
        database::StoryBlock block;
        block.payloadJson = payload;
        const std::optional<RhythmTreeChapterRange> range = StoryRepository::rangeFromBlockPayload(block);
        QCOMPARE(range ? QStringLiteral("%1-%2").arg(range->startChapter).arg(range->endChapter) : QString(), expected);
        // Chapter 2 would lie inside 0-3 and 2.0-3 if these were read leniently, so the probe also
        // shows that a refused range contains no chapter.
        QCOMPARE(StoryRepository::blockContainsChapterNumber(block, 2), expected == QStringLiteral("2-2"));
    }

    void failuresWriteNothing_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("chapter creation") << 0;
        QTest::newRow("reorder") << 1;
        QTest::newRow("beat range") << 2;
    }
    void failuresWriteNothing() {
        QFETCH(int, operation);
        RhythmSpace space;
        space.createWork(30);
        space.buildTree(kFiveBeats);
        // The sweep receives a function, not a task, because a coroutine task can run only once
        // and each attempt needs a fresh one.
        const int writes = sweepFaults(space, [&]() -> QCoro::Task<void> {
            if (operation == 0) {
                return insertAtFront(space, QStringLiteral("front"));
            }
            if (operation == 1) {
                return space.repository.reorderRhythmSiblings(QStringLiteral("g"), {"s2", "s1"}, QStringLiteral("book"));
            }
            return space.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("c"), 18, 25);
        });
        // The lower bound keeps the test from passing on an operation that hardly wrote anything
        // and so gave the sweep little to interrupt.
        QVERIFY2(writes >= 3, qPrintable(QString::number(writes)));
    }

    void addedChapterIsUndoneWithItsRanges() {
        RhythmSpace space;
        space.createWork(30);
        space.buildTree(kFiveBeats);
        const int writes = sweepFaults(space, [&]() -> QCoro::Task<void> {
            // The inner lambda is a coroutine and its closure is a temporary, so it takes the
            // space as a parameter. A capture would dangle once the closure is gone and the task
            // resumes.
            return [](RhythmSpace& s) -> QCoro::Task<void> {
                co_await s.repository.addChapter(StoryChapterDraft{.title = QStringLiteral("new")}, kWork);
            }(space);
        });
        QVERIFY(writes >= 5);  // chapter, work, beat, stage, book
        // 30 chapters plus one: the attempts that failed left no chapter behind, and the one that
        // went through added a single one.
        QCOMPARE(run(space.repository.listChapters(kWork)).size(), std::size_t(31));
    }

    // The sweep notices an edit spread over two transactions.
    void sweepCatchesTwoTransactions() {
        RhythmSpace space;
        space.createWork(30);
        space.buildTree(kFiveBeats);
        // The two calls commit separately, so a fault in the second leaves the first in place. The
        // sweep reports this with -1 instead of a count of writes.
        const int writes = sweepFaults(space, [&]() -> QCoro::Task<void> {
            return [](RhythmSpace& s) -> QCoro::Task<void> {
                co_await s.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("c"), 18, 25);
                co_await s.repository.rebalanceRhythmBeatChapterRange(QStringLiteral("a"), 1, 8);
            }(space);
        });
        QCOMPARE(writes, -1);
    }

    void overlappingInsertionsRunOneAfterTheOther() {
        RhythmSpace together;
        together.createWork(30);
        together.buildTree(kFiveBeats);
        run([](RhythmSpace& s) -> QCoro::Task<void> {
            // A QCoro task starts when its function is called, so both insertions are under way
            // before the first is awaited. Were their shifts and range updates to mix, the ranges
            // would differ from those of two insertions made in turn.
            QCoro::Task<database::SqlResult> busy = occupyWorker(*s.db);
            QCoro::Task<void> first = insertAtFront(s, QStringLiteral("x1"));
            QCoro::Task<void> second = insertAtFront(s, QStringLiteral("x2"));
            co_await busy;
            co_await first;
            co_await second;
        }(together));
        RhythmSpace apart;
        apart.createWork(30);
        apart.buildTree(kFiveBeats);
        run(insertAtFront(apart, QStringLiteral("x1")));
        run(insertAtFront(apart, QStringLiteral("x2")));
        QCOMPARE(together.ranges(), apart.ranges());
        // The fixed value guards against both spaces being wrong in the same way: two insertions
        // at the front move d from 21-30 to 23-32.
        QCOMPARE(together.ranges().last(), QStringLiteral("d=[23,32]"));
    }
};

QUILLORY_TEST_CLASS(RhythmRangeMaintenanceTest)
#include "rhythm_range_maintenance_test.moc"
