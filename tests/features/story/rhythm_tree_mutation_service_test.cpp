/*
 * Runs the editing operations of a rhythm tree against a test database and checks the rows,
 * chapter ranges and refusal texts that result. Each test creates a work with some chapters in its
 * own RhythmSpace and, except where a book without a block is tested, builds a tree from a short
 * text: the first part is the book, each later part a stage followed by its beats, written as
 * id:start-end. A plain name is the block id and the same name after "n-" is the node id, so edits
 * address "n-b" while payloads are read through "b".
 */
#include "test_registry.h"

#include "rhythm_tree_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace rhythm_tree_mutation_test {

// Only AppError is caught, so any other exception still fails the test. An action that succeeds
// gives an empty string, which matches none of the expected refusal texts.
QString stateMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return QString();
}

// Titles count up from T0, so they differ from one another and do not run into the refusal of
// duplicate titles.
std::vector<RhythmAiChildBatchCandidate> candidates(int count) {
    std::vector<RhythmAiChildBatchCandidate> list;
    for (int i = 0; i < count; ++i) list.push_back({QStringLiteral("T%1").arg(i), QStringLiteral("S%1").arg(i)});
    return list;
}

// "table|id" of every row that differs between two snapshots.
QStringList changedRows(const QStringList& before, const QStringList& after) {
    QStringList changed;
    for (const QString& row : after) {
        // Whole rows are compared, so one changed column is enough to report a row. The loop walks
        // the later snapshot, which means a row that was deleted in between is not reported.
        if (!before.contains(row)) changed << row.section(u'|', 0, 1);
    }
    // Sorted so that callers can list the rows they expect alphabetically, whatever the order of
    // the snapshot.
    changed.sort();
    return changed;
}

QString rangesOf(const std::vector<RhythmChildRange>& ranges) {
    QStringList texts;
    for (const RhythmChildRange& range : ranges) texts << QStringLiteral("%1-%2").arg(range.startChapter).arg(range.endChapter);
    return texts.join(u' ');
}

}  // namespace rhythm_tree_mutation_test

using namespace rhythm_tree_mutation_test;

class RhythmTreeMutationServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected ranges end at the multiples of chapters / count, rounded to the nearest whole
    // chapter. For 3 children over 10 chapters these are 3.33, 6.67 and 10, so the ranges end at
    // 3, 7 and 10. For 5 over 12 they are 2.4, 4.8, 7.2, 9.6 and 12, giving 2, 5, 7, 10 and 12.
    // The row names put the count first, while the columns put the chapters first.
    void batchSplitsTheParentEvenly_data() {
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3 over 10") << 10 << 3 << "1-3 4-7 8-10";
        QTest::newRow("5 over 12") << 12 << 5 << "1-2 3-5 6-7 8-10 11-12";
    }
    void batchSplitsTheParentEvenly() {
        QFETCH(int, chapters);
        QFETCH(int, count);
        RhythmSpace space;
        space.createWork(chapters);
        space.buildTree(QStringLiteral("book:1-%1 | s:1-%1").arg(chapters));
        // The preview is taken while the stage has no children yet. It is compared with the same
        // column as the stored ranges below, so preview and creation must split alike.
        QTEST(rangesOf(run(space.tree.previewChildRanges(count, QStringLiteral("n-s")))), "expected");
        const std::vector<database::StoryGraphNode> nodes = run(space.tree.createChildrenBatch(candidates(count), QStringLiteral("n-s")));
        QCOMPARE(int(nodes.size()), count);
        std::vector<RhythmChildRange> stored;
        for (const database::StoryGraphNode& node : nodes) {
            // The ranges are read back from the payload of each new block, not from the returned
            // node, so the test sees what was stored.
            const json::Json payload = space.payloadOf(*node.blockId);
            stored.push_back({payload["startChapter"].get<int>(), payload["endChapter"].get<int>()});
        }
        QTEST(rangesOf(stored), "expected");
        QCOMPARE(nodes.front().label, QStringLiteral("T0"));
    }

    // The requests overlap on purpose to show which rule answers. Two titles fit into the 3
    // chapters of s1, so only the duplicate rule can refuse " T " and "T", which are equal once
    // trimmed. Six candidates break both the 3-chapter range and the limit of 5, and the limit is
    // the one reported.
    void batchRefusals() {
        RhythmSpace space;
        space.createWork(10);
        space.buildTree(QStringLiteral("book:1-10 | s1:1-3 | s2:4-10 a:4-10"));
        QCOMPARE(stateMessage([&] { run(space.tree.createChildrenBatch(candidates(4), QStringLiteral("n-s1"))); }),
                 QStringLiteral("父级范围只有 3 章，最多生成 3 个下级"));
        QCOMPARE(stateMessage([&] { run(space.tree.createChildrenBatch(candidates(2), QStringLiteral("n-s2"))); }),
                 QStringLiteral("该节点已有下级，暂不支持批量追加"));
        QCOMPARE(stateMessage([&] { run(space.tree.createChildrenBatch({{" T ", "x"}, {"T", "y"}}, QStringLiteral("n-s1"))); }),
                 QStringLiteral("下级标题不能重复"));
        QCOMPARE(stateMessage([&] { run(space.tree.createChildrenBatch(candidates(6), QStringLiteral("n-s1"))); }),
                 QStringLiteral("每次只能生成 1 到 5 个下级"));
    }

    void siblingGoesDirectlyAfterItsAnchor() {
        RhythmSpace space;
        space.createWork(20);
        space.buildTree(QStringLiteral("book:1-20 | s:1-20 a:1-5 b:6-10 c:11-15 d:16-20"));
        const database::StoryGraphNode added = run(space.tree.createSiblingNode(QStringLiteral("n-b")));
        // Orders count from 0, so b holds 1 and the new node takes 2. The nodes after it move up
        // by one, c from 2 to 3 and d from 3 to 4, while a keeps 0.
        QCOMPARE(space.payloadOf(*added.blockId)["order"].get<int>(), 2);
        QCOMPARE(space.payloadOf(QStringLiteral("c"))["order"].get<int>(), 3);
        QCOMPARE(space.payloadOf(QStringLiteral("d"))["order"].get<int>(), 4);
        QCOMPARE(space.payloadOf(QStringLiteral("a"))["order"].get<int>(), 0);
    }

    void childJoinsTheSplit() {
        RhythmSpace space;
        space.createWork(10);
        space.buildTree(QStringLiteral("book:1-10 | s:1-10 a:1-5 b:6-10"));
        const database::StoryGraphNode added = run(space.tree.createChildNode(QStringLiteral("n-s")));
        QCOMPARE(added.label, QStringLiteral("新小节奏"));
        // The first two entries are the book and the stage, so mid(2, 2) picks a and b. The new
        // beat gets one chapter at the end of the stage: b gives up chapter 10 and shrinks to 6-9,
        // and a is left alone.
        QCOMPARE(space.ranges().mid(2, 2), (QStringList{"a=[1,5]", "b=[6,9]"}));
        const json::Json payload = space.payloadOf(*added.blockId);
        QCOMPARE(payload["startChapter"].get<int>(), 10);
        QCOMPARE(payload["endChapter"].get<int>(), 10);
        // This stage has one chapter and already one beat in it, so a second beat would have no
        // chapter of its own. The ids differ from those of the first tree because both are built
        // in the same space.
        space.buildTree(QStringLiteral("b2:1-2 | s9:1-1 x:1-1"));
        QCOMPARE(stateMessage([&] { run(space.tree.createChildNode(QStringLiteral("n-s9"))); }),
                 QStringLiteral("父级范围只有 1 章，无法再添加下级。"));
    }

    void updateMovesTheNeighbours() {
        RhythmSpace space;
        space.createWork(12);
        space.buildTree(QStringLiteral("book:1-12 | s:1-12 a:1-4 b:5-8 c:9-12"));
        // A start at 1 would leave no chapter for a, and below an end at 12 would leave none for
        // c. The bound that is not given is passed as nullopt.
        QCOMPARE(stateMessage([&] { run(space.tree.updateNode(QStringLiteral("n-b"), "B", "S", std::nullopt, 1, std::nullopt)); }),
                 QStringLiteral("起始章节过小，无法给前面的节奏保留空间。"));
        QCOMPARE(stateMessage([&] { run(space.tree.updateNode(QStringLiteral("n-b"), "B", "S", std::nullopt, std::nullopt, 12)); }),
                 QStringLiteral("结束章节过大，无法给后面的节奏保留空间。"));
        // Moving b from 5-8 to 6-10 pulls its neighbours along so that the stage stays covered
        // without gaps: a grows to 1-5 and c shrinks to 11-12.
        run(space.tree.updateNode(QStringLiteral("n-b"), "B", "S", QStringLiteral("text"), 6, 10));
        QCOMPARE(space.ranges(), (QStringList{"book=[1,12]", "s=[1,12]", "a=[1,5]", "b=[6,10]", "c=[11,12]"}));
        QCOMPARE(QString::fromStdString(space.payloadOf(QStringLiteral("b"))["content"].get<std::string>()), QStringLiteral("text"));
    }

    // A new title leaves the siblings' rows as they are when they already hold
    // the ranges the split gives them; a sibling that does not (here a range
    // cut short by hand) is written as before.
    void retitleWritesOnlyWhatChanged_data() {
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("cutShort");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("ranges");
        const QStringList kept{"book=[1,12]", "s1=[1,6]", "a=[1,3]", "b=[4,6]", "s2=[7,12]", "c=[7,9]", "d=[10,12]"};
        QTest::newRow("beat") << "n-b" << QString() << QStringList{"story_blocks|b", "story_graph_nodes|n-b"} << kept;
        QTest::newRow("stage") << "n-s1" << QString() << QStringList{"story_blocks|s1", "story_graph_nodes|n-s1"}
                               << kept;
        QTest::newRow("beat beside a short range")
            << "n-b" << "a" << QStringList{"story_blocks|a", "story_blocks|b", "story_graph_nodes|n-a", "story_graph_nodes|n-b"}
            << kept;
    }
    void retitleWritesOnlyWhatChanged() {
        QFETCH(QString, nodeId);
        QFETCH(QString, cutShort);
        RhythmSpace space;
        space.createWork(12);
        space.buildTree(QStringLiteral("book:1-12 | s1:1-6 a:1-3 b:4-6 | s2:7-12 c:7-9 d:10-12"));
        // A stage saved with its own range writes every stage and beat in full.
        run(space.tree.updateNode(QStringLiteral("n-s1"), "s1", "", std::nullopt, 1, 6));
        if (!cutShort.isEmpty()) {
            // The range is cut in SQL, past the service, so a ends at 2 and chapter 3 belongs to
            // no beat. Retitling b then has to put a back to 1-3, which is why the rows of a are
            // expected among the changed ones.
            space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.endChapter', 2) "
                                     "WHERE id = ?"),
                      database::sqlArgs(cutShort));
        }
        const QStringList before = space.snapshot();
        // The clock moves on so that a row written again with equal values still differs from the
        // snapshot by its time.
        space.clock.now += 1000;
        run(space.tree.updateNode(nodeId, QStringLiteral("New title"), QStringLiteral("S")));
        QTEST(changedRows(before, space.snapshot()), "changed");
        QTEST(space.ranges(), "ranges");
    }

    // Every beat keeps at least one chapter, so a stage cannot shrink below
    // its beats; the refusal writes nothing.
    void stageKeepsRoomForItsBeats() {
        RhythmSpace space;
        space.createWork(10);
        space.buildTree(QStringLiteral("book:1-10 | s1:1-5 a:1-2 b:3-5 | s2:6-10 c:6-10"));
        const QStringList before = space.snapshot();
        QCOMPARE(stateMessage([&] { run(space.tree.updateNode(QStringLiteral("n-s1"), "S", "S", std::nullopt, 1, 1)); }),
                 QStringLiteral("父级范围只有 1 章，无法再添加下级。"));
        QCOMPARE(space.snapshot(), before);
    }

    void deleteAndMove() {
        RhythmSpace space;
        space.createWork(12);
        space.buildTree(QStringLiteral("book:1-12 | s1:1-6 a:1-3 b:4-6 | s2:7-12 c:7-12"));
        run(space.tree.deleteNode(QStringLiteral("n-s1")));
        // The beats of s1 go with it, and the remaining stage takes over the whole book: s2 grows
        // from 7-12 to 1-12 and so does its only beat. Two edges are left, one from the book to s2
        // and one from s2 to c.
        QCOMPARE(space.ranges(), (QStringList{"book=[1,12]", "s2=[1,12]", "c=[1,12]"}));
        QCOMPARE(run(space.db->select(QStringLiteral("SELECT id FROM story_graph_edges"))).rows.size(), std::size_t(2));
        QCOMPARE(stateMessage([&] { run(space.tree.deleteNode(QStringLiteral("n-s2"))); }), QStringLiteral("至少保留一个大节奏。"));

        RhythmSpace moving;
        moving.createWork(6);
        moving.buildTree(QStringLiteral("book:1-6 | s:1-6 a:1-2 b:3-4 c:5-6"));
        const QStringList before = moving.snapshot();
        // Index 1 is where b already stands, so the move must write nothing at all.
        run(moving.tree.moveSiblingToIndex(QStringLiteral("n-b"), 1));
        QCOMPARE(moving.snapshot(), before);
        // An index past the end counts as the last place, here 2 among three siblings. The
        // chapters travel with their beat, so c1 and c2 end up behind c6.
        run(moving.tree.moveSiblingToIndex(QStringLiteral("n-a"), 99));
        QCOMPARE(moving.payloadOf(QStringLiteral("a"))["order"].get<int>(), 2);
        QCOMPARE(moving.chapterOrder(), (QStringList{"c3", "c4", "c5", "c6", "c1", "c2"}));
    }

    // The book node carries no block id, so there is no block to hold a title or summary. An
    // update of that node goes to the work row instead.
    void bookWithoutBlockRenamesTheWork() {
        RhythmSpace space;
        space.createWork(3);
        const database::StoryGraphNodesCompanion node{.id = QStringLiteral("book"), .graphId = QStringLiteral("g"),
                                                      .nodeType = QStringLiteral("rhythm_book"), .label = QStringLiteral("Book"),
                                                      .createdAt = 1, .updatedAt = 1};
        run(space.db->insert(node));
        run(space.tree.updateNode(QStringLiteral("book"), QStringLiteral("新书名"), QStringLiteral("概要")));
        const database::StoryWork work = run(space.repository.getWorkOrThrow(kWork));
        QCOMPARE(work.title, QStringLiteral("新书名"));
        QCOMPARE(work.summary, QStringLiteral("概要"));
    }

    void failuresWriteNothing_data() {
        // The numbers are the case labels of the switch in the test below, where 5 is handled by
        // the default branch. Both places must change together.
        QTest::addColumn<int>("operation");
        QTest::newRow("child") << 0;
        QTest::newRow("sibling") << 1;
        QTest::newRow("batch") << 2;
        QTest::newRow("update") << 3;
        QTest::newRow("delete") << 4;
        QTest::newRow("move") << 5;
    }
    void failuresWriteNothing() {
        QFETCH(int, operation);
        RhythmSpace space;
        space.createWork(30);
        space.buildTree(QStringLiteral("book:1-30 | s1:1-15 a:1-10 b:11-15 | s2:16-30"));
        const int writes = sweepFaults(space, [&]() -> QCoro::Task<void> {
            // The inner lambda is the coroutine and captures nothing. Its arguments are kept in
            // the coroutine frame, whereas captures would live in the lambda object, which may be
            // gone when the coroutine resumes.
            return [](RhythmSpace& s, int op) -> QCoro::Task<void> {
                switch (op) {
                case 0: co_await s.tree.createChildNode(QStringLiteral("n-s1")); break;
                case 1: co_await s.tree.createSiblingNode(QStringLiteral("n-s1")); break;
                case 2: co_await s.tree.createChildrenBatch(candidates(2), QStringLiteral("n-s2")); break;
                case 3: co_await s.tree.updateNode(QStringLiteral("n-s1"), "S", "X", std::nullopt, 1, 12); break;
                case 4: co_await s.tree.deleteNode(QStringLiteral("n-s1")); break;
                default: co_await s.tree.moveSiblingToIndex(QStringLiteral("n-s1"), 1); break;
                }
            }(space, operation);
        });
        // A low count would mean that the operation hardly wrote anything, and the sweep would
        // then prove little.
        QVERIFY2(writes > 2, qPrintable(QString::number(writes)));
    }
};

QUILLORY_TEST_CLASS(RhythmTreeMutationServiceTest)
#include "rhythm_tree_mutation_service_test.moc"
