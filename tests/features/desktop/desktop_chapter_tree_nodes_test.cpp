/*
 * Checks the functions that turn chapter rows and rhythm graph rows into the desktop chapter tree,
 * then filter, flatten and search it. Helpers in the namespace build one small book, with chapters
 * and overlapping beats chosen so that ties between beats have a single right answer. Tests feed
 * these rows to the builders and compare ids, titles and subtitles in English and Chinese. The
 * search test chains the steps: build, filter, then flatten with a collapsed set. Two further
 * groups cover comparing graph snapshots and the pixel offset of a row.
 */
#include "test_registry.h"

#include "core/text.h"
#include "features/desktop/application/desktop_chapter_tree_nodes.h"
#include "features/story/data/story_graph_drafts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace quillory;
using desktop::DesktopChapterTreeView;
using desktop::DesktopTreeNode;
using library::NouvraChapter;
using library::NouvraChapterKind;

namespace desktop_tree_nodes_test {

// The work id is fixed to w1, the same id harborWork uses, and it resurfaces in generated node ids
// such as desktop-book-w1.
NouvraChapter chapter(const QString& id, qint64 sortOrder, const QString& title, NouvraChapterKind kind,
                      qint64 words) {
    NouvraChapter row;
    row.id = id;
    row.workId = QStringLiteral("w1");
    row.sortOrder = sortOrder;
    row.title = title;
    row.kind = kind;
    row.wordCount = words;
    return row;
}

// A preface, six body chapters at storage numbers 2 to 7, an appendix.
std::vector<NouvraChapter> harborChapters() {
    using K = NouvraChapterKind;
    // Sort orders start at 0 and beat ranges at 1, so a storage number is the sort order plus one:
    // c1 has sort order 1, storage number 2 and the label Ch. 1, as the preface takes a storage
    // number but no chapter number. The blank titles of pre and app exercise the default titles.
    return {chapter("pre", 0, "  ", K::Preface, 500),
            chapter("c1", 1, "Arrival", K::Chapter, 1200),
            chapter("c2", 2, "The lighthouse keeper", K::Chapter, 0),
            chapter("c3", 3, "Fog", K::Chapter, 2400),
            chapter("c4", 4, "Letters", K::Chapter, 800),
            chapter("c5", 5, "Night watch", K::Chapter, 1500),
            chapter("c6", 6, "Departure", K::Chapter, 300),
            chapter("app", 7, "", K::Appendix, 0)};
}

// The title here is what the outline's book row shows, because the rhythm book in harborRhythm has
// an empty title.
database::StoryWork harborWork() {
    database::StoryWork work{};
    work.id = QStringLiteral("w1");
    work.title = QStringLiteral("Harbor Lights");
    return work;
}

// Rhythm graph in the two lists the outline builder takes: graph nodes in the bundle, and the
// story blocks they point to. Every add appends one of each, so the lists stay in step.
struct RhythmRows {
    story::StoryGraphBundle bundle{};
    std::vector<database::StoryBlock> blocks;

    // A node and its block are tied by id: node n-a1 gets block-n-a1. Parent links and chapter
    // ranges live only in the block's JSON payload, and the parent is named by block id, not node
    // id. Start and end are inclusive storage numbers.
    void add(const QString& nodeId, const QString& kind, const QString& title, const QString& parentNodeId,
             int start, int end, int order) {
        database::StoryGraphNode node{};
        node.id = nodeId;
        node.graphId = QStringLiteral("g1");
        node.blockId = QStringLiteral("block-") + nodeId;
        node.nodeType = kind;
        node.label = title;
        node.payloadJson = QStringLiteral("{}");
        node.sortOrder = order;
        bundle.nodes.push_back(node);

        QJsonObject payload{{"startChapter", start}, {"endChapter", end}, {"order", order}};
        // A root row leaves the key out altogether instead of storing an empty parent. In this
        // data that is the book alone.
        if (!parentNodeId.isEmpty()) {
            payload.insert("parentBlockId", QStringLiteral("block-") + parentNodeId);
        }
        database::StoryBlock block{};
        block.id = *node.blockId;
        block.workId = QStringLiteral("w1");
        block.kind = kind;
        block.title = title;
        block.payloadJson = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        blocks.push_back(block);
    }
};

// Two stages with overlapping beats (a1 [2-3], a2 [3-4]; b1 [6-6]) and a root
// beat r1 [5-6] overlapping b1; c6 lies in no beat. The book has no title.
RhythmRows harborRhythm() {
    RhythmRows rows;
    // The book spans all eight storage numbers. The stages carry a placeholder range of 1 to 1, so
    // a stage subtitle such as Ch. 1-3 can come only from the beats below it.
    rows.add("n-book", "rhythm_book", "", "", 1, 8, 0);
    rows.add("n-stageA", "rhythm_major", "Rising tide", "n-book", 1, 1, 0);
    rows.add("n-a1", "rhythm_minor", "Harbor", "n-stageA", 2, 3, 0);
    rows.add("n-a2", "rhythm_minor", "Beacon", "n-stageA", 3, 4, 1);
    rows.add("n-stageB", "rhythm_major", "Homecoming", "n-book", 1, 1, 1);
    rows.add("n-b1", "rhythm_minor", "Open sea", "n-stageB", 6, 6, 0);
    rows.add("n-r1", "rhythm_minor", "Interlude", "n-book", 5, 6, 2);
    return rows;
}

// The work and the graph are built once and shared by later calls, which is fine because they are
// const. They are named objects because the builder's source argument takes their addresses.
std::vector<DesktopTreeNode> harborOutline(bool english) {
    static const database::StoryWork work = harborWork();
    static const RhythmRows rhythm = harborRhythm();
    return desktop::buildDesktopOutlineNodes(harborChapters(), {&work, &rhythm.bundle, &rhythm.blocks},
                                             english);
}

// "depth:id" per row.
QString describeRows(const std::vector<desktop::DesktopVisibleTreeRow>& rows) {
    QStringList parts;
    for (const auto& row : rows) {
        parts.push_back(QString::number(row.depth) + u':' + row.node->id);
    }
    return parts.join(u' ');
}

// Ids of one level only, in order; children are not visited, so a test checks each level by
// itself.
QString idsOf(const std::vector<DesktopTreeNode>& nodes) {
    QStringList ids;
    for (const DesktopTreeNode& node : nodes) {
        ids.push_back(node.id);
    }
    return ids.join(u' ');
}

// Depth-first search that looks at a node before its children. The pointer refers into the given
// vector, so it is valid only while that vector lives unchanged; an unknown id gives null.
const DesktopTreeNode* findNode(const std::vector<DesktopTreeNode>& nodes, const QString& id) {
    for (const DesktopTreeNode& node : nodes) {
        if (node.id == id) {
            return &node;
        }
        if (const DesktopTreeNode* found = findNode(node.children, id)) {
            return found;
        }
    }
    return nullptr;
}

// Fills the same fixed values for every row, so two rows made here can differ only in id and
// label.
database::StoryGraphNode graphNode(const QString& id, const QString& label) {
    database::StoryGraphNode node{};
    node.id = id;
    node.graphId = QStringLiteral("g1");
    node.nodeType = QStringLiteral("rhythm_minor");
    node.label = label;
    return node;
}

}  // namespace desktop_tree_nodes_test

using namespace desktop_tree_nodes_test;

// Qt Test runs each private slot as a test, and a slot with the suffix _data first fills the table
// for its namesake. Column names and types there must agree with the QFETCH lines.
class DesktopChapterTreeNodesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outlineWithoutRhythmGraph_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("texts");
        // Expected texts in the order the test collects them: book subtitle, preface title and
        // subtitle, group title and subtitle, subtitles of c1 and c2, appendix title. The book
        // counts preface and appendix, hence 5, while the group counts body chapters, hence 3. c2
        // has no words, so its subtitle stops after the number.
        QTest::newRow("english") << true << QStringList{"5 chapters", "Preface",    "500 words",
                                                        "Chapters",   "3 chapters", "Ch. 1 · 1200 words",
                                                        "Ch. 2",      "Appendix"};
        QTest::newRow("chinese") << false << QStringList{"5 章",    "序",   "500 字",
                                                         "章节",    "3 章", "第 1 章 · 1200 字",
                                                         "第 2 章", "附注"};
    }
    void outlineWithoutRhythmGraph() {
        QFETCH(bool, english);
        QFETCH(QStringList, texts);
        std::vector<NouvraChapter> chapters = harborChapters();
        // Ids compare as strings: app sorts before c4 and pre after c6, so just c4, c5 and c6 go
        // and five rows remain.
        std::erase_if(chapters, [](const NouvraChapter& c) { return c.id >= "c4" && c.id <= "c6"; });
        // Numbers and places follow the sort order, not the order given.
        std::reverse(chapters.begin(), chapters.end());
        const database::StoryWork work = harborWork();

        // With null for graph and blocks, the builder makes its own book row from the work and
        // puts the body chapters into one group.
        const auto nodes = desktop::buildDesktopOutlineNodes(chapters, {&work, nullptr, nullptr}, english);
        QCOMPARE(nodes.size(), size_t(1));
        const DesktopTreeNode& book = nodes.front();
        QCOMPARE(book.id, u"desktop-book-w1"_qs);
        QCOMPARE(book.kind, u"book"_qs);
        QCOMPARE(book.title, u"Harbor Lights"_qs);
        QCOMPARE(idsOf(book.children), u"pre desktop-unassigned-w1 app"_qs);
        const DesktopTreeNode& preface = book.children[0];
        const DesktopTreeNode& group = book.children[1];
        QCOMPARE(group.kind, u"group"_qs);
        QCOMPARE(idsOf(group.children), u"c1 c2 c3"_qs);
        QCOMPARE(
            (QStringList{book.subtitle, preface.title, preface.subtitle, group.title, group.subtitle,
                         group.children[0].subtitle, group.children[1].subtitle, book.children[2].title}),
            texts);
        // Preface rows have no chapter number, so numbering starts with the first body chapter and
        // c3 is number 3.
        QVERIFY(!preface.chapterNumber.has_value());
        QCOMPARE(preface.wordCount.value_or(0), 500);
        QCOMPARE(group.children[2].chapterNumber.value_or(0), 3);
        QCOMPARE(group.children[2].chapterId.value_or(QString()), u"c3"_qs);
        // A group row stands for no chapter, so its chapter id and word count are unset, not empty
        // or zero.
        QVERIFY(!group.chapterId.has_value() && !group.wordCount.has_value());
        QVERIFY(!group.children[2].isExpandable());
    }

    void chapterListKeepsNumbers_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("ids");
        QTest::newRow("ascending") << false << "pre a b c app";
        // Equal sort orders stay by id either way.
        QTest::newRow("descending") << true << "app c a b pre";
    }
    void chapterListKeepsNumbers() {
        QFETCH(bool, descending);
        QFETCH(QString, ids);
        using K = NouvraChapterKind;
        // Given out of order, with a and b tied at sort order 1. The tie is broken by id, so a is
        // chapter 1 and b chapter 2. Numbers are the same in both directions: a descending list
        // still shows c as chapter 3.
        const std::vector<NouvraChapter> chapters = {
            chapter("app", 3, "", K::Appendix, 0), chapter("c", 2, " Third ", K::Chapter, 10),
            chapter("b", 1, "", K::Chapter, 0), chapter("a", 1, "First", K::Chapter, 0),
            chapter("pre", 0, "", K::Preface, 0)};

        const auto nodes = desktop::buildDesktopChapterListNodes(chapters, descending, false);
        QCOMPARE(idsOf(nodes), ids);
        QCOMPARE(findNode(nodes, "a")->subtitle, u"第 1 章"_qs);
        QCOMPARE(findNode(nodes, "b")->title, u"未命名章节"_qs);
        QCOMPARE(findNode(nodes, "b")->subtitle, u"第 2 章"_qs);
        QCOMPARE(findNode(nodes, "c")->title, u"Third"_qs);
        QCOMPARE(findNode(nodes, "c")->subtitle, u"第 3 章 · 10 字"_qs);
        // The chapter list names an untitled appendix differently in Chinese from the outline,
        // whose tests expect 附注.
        QCOMPARE(findNode(nodes, "app")->title, u"附录"_qs);
        QCOMPARE(findNode(nodes, "app")->subtitle, u""_qs);
        QCOMPARE(findNode(nodes, "pre")->title, u"序"_qs);
    }

    void beatsTakeChaptersInVisitingOrder() {
        const auto nodes = harborOutline(true);
        QCOMPARE(nodes.size(), size_t(1));
        const DesktopTreeNode& book = nodes.front();
        QCOMPARE(book.id, u"n-book"_qs);
        QCOMPARE(book.title, u"Harbor Lights"_qs);
        QCOMPARE(book.subtitle, u"8 chapters"_qs);
        // Fixed order of the top level: preface, stages, root beats gathered in a group,
        // unassigned chapters, appendix. The root beat n-r1 is a child of the book in the data but
        // shows up one level deeper.
        QCOMPARE(idsOf(book.children),
                 u"pre n-stageA n-stageB desktop-root-beats-w1 desktop-unassigned-w1 app"_qs);

        const DesktopTreeNode& stageA = book.children[1];
        QCOMPARE(stageA.kind, u"stage"_qs);
        QCOMPARE(stageA.title, u"Rising tide"_qs);
        // Beats 2-3 and 3-4 together cover storage numbers 2 to 4, which are c1 to c3.
        QCOMPARE(stageA.subtitle, u"Ch. 1-3"_qs);
        QCOMPARE(idsOf(stageA.children), u"n-a1 n-a2"_qs);
        QCOMPARE(stageA.children[0].kind, u"beat"_qs);
        QCOMPARE(stageA.children[0].subtitle, u"Ch. 1-2"_qs);
        // c2 lies in both beats of the first stage; the first one holds it.
        QCOMPARE(idsOf(stageA.children[0].children), u"c1 c2"_qs);
        QCOMPARE(idsOf(stageA.children[1].children), u"c3"_qs);
        QCOMPARE(idsOf(book.children[2].children[0].children), u"c5"_qs);

        const DesktopTreeNode& rootBeats = book.children[3];
        QCOMPARE(rootBeats.kind, u"group"_qs);
        QCOMPARE(rootBeats.title, u"Minor beats without a major beat"_qs);
        QCOMPARE(rootBeats.subtitle, u"1 item"_qs);
        QCOMPARE(idsOf(rootBeats.children), u"n-r1"_qs);
        // Root beats come last: c5 already went to the second stage's beat.
        QCOMPARE(idsOf(rootBeats.children[0].children), u"c4"_qs);
        // The label follows the beat's stored range, 5 to 6, not the chapters it holds, so it
        // reads 4-5 although only c4 is listed below.
        QCOMPARE(rootBeats.children[0].subtitle, u"Ch. 4-5"_qs);

        const DesktopTreeNode& unassigned = book.children[4];
        QCOMPARE(unassigned.title, u"Unassigned chapters"_qs);
        QCOMPARE(unassigned.subtitle, u"1 chapter"_qs);
        QCOMPARE(idsOf(unassigned.children), u"c6"_qs);
        QCOMPARE(book.children[5].title, u"Appendix"_qs);

        const auto chinese = harborOutline(false);
        const DesktopTreeNode& chineseBook = chinese.front();
        QCOMPARE(chineseBook.subtitle, u"8 章"_qs);
        QCOMPARE(chineseBook.children[1].subtitle, u"第 1-3 章"_qs);
        QCOMPARE(chineseBook.children[3].title, u"未归属大节奏的小节奏"_qs);
        QCOMPARE(chineseBook.children[3].subtitle, u"1 个"_qs);
        QCOMPARE(chineseBook.children[4].title, u"未分配章节"_qs);
        QCOMPARE(chineseBook.children[4].subtitle, u"1 章"_qs);
        QCOMPARE(chineseBook.children[5].title, u"附注"_qs);
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("rows");
        // The first stage and its first beat are collapsed.
        QTest::newRow("stage title") << "tide"
                                     << "0:n-book 1:n-stageA";
        // Shows three rules at once: the query is trimmed, case is ignored, and the ancestors of a
        // match are kept and opened even when they are collapsed.
        QTest::newRow("chapter in a collapsed beat") << "  The Lighthouse KEEPER "
                                                     << "0:n-book 1:n-stageA 2:n-a1 3:c2";
        QTest::newRow("spaces are no search")
            << "   "
            << "0:n-book 1:pre 1:n-stageA 1:n-stageB 2:n-b1 3:c5 1:desktop-root-beats-w1 2:n-r1 3:c4 "
               "1:desktop-unassigned-w1 2:c6 1:app";
        // The row's subtitle abbreviates to Ch. 5, yet the spelled-out form finds it too.
        QTest::newRow("chapter number") << "chapter 5"
                                        << "0:n-book 1:n-stageB 2:n-b1 3:c5";
        QTest::newRow("word count") << "2400 WORDS"
                                    << "0:n-book 1:n-stageA 2:n-a2 3:c3";
        // A matching beat does not bring its chapters along: c4 is absent below n-r1, as n-a1 is
        // below the stage in the first row.
        QTest::newRow("range label") << "ch. 4-5"
                                     << "0:n-book 1:desktop-root-beats-w1 2:n-r1";
        QTest::newRow("nothing") << "kraken"
                                 << "";
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QString, rows);
        const auto nodes = harborOutline(true);
        const auto filtered = desktop::filterDesktopTree(nodes, query);
        const bool searching = !text::isBlank(query);
        // A blank query must return the tree unchanged, and every real query here must drop
        // something.
        QCOMPARE(filtered == nodes, !searching);
        // n-a1 lies inside n-stageA, so without a search the collapsed stage alone hides both of
        // its beats. Passing true for searching makes flattening ignore this set.
        const QSet<QString> collapsed{"n-stageA", "n-a1"};
        QCOMPARE(describeRows(desktop::flattenDesktopTree(filtered, collapsed, searching)), rows);
    }

    void activePath_data() {
        QTest::addColumn<bool>("outline");
        QTest::addColumn<QString>("chapterId");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("root beat") << true << "c4" << true
                                   << QStringList{"n-book", "desktop-root-beats-w1", "n-r1"};
        QTest::newRow("preface") << true << "pre" << true << QStringList{"n-book"};
        // No path at all differs from an empty one: an unknown chapter gives no value, while a
        // chapter at the top level of the list is found with no ancestors. The chapter itself is
        // never part of the expected path.
        QTest::newRow("missing") << true << "gone" << false << QStringList{};
        QTest::newRow("chapter list") << false << "c3" << true << QStringList{};
    }
    void activePath() {
        QFETCH(bool, outline);
        QFETCH(QString, chapterId);
        QFETCH(bool, found);
        QFETCH(QStringList, path);
        const auto nodes = outline ? harborOutline(true)
                                   : desktop::buildDesktopChapterListNodes(harborChapters(), false, true);
        const auto active = desktop::desktopActivePath(nodes, chapterId);
        QCOMPARE(active.has_value(), found);
        if (active) {
            QCOMPARE(QStringList(active->begin(), active->end()), path);
        }
    }

    void snapshotMatches_data() {
        QTest::addColumn<QList<int>>("snapshot");
        QTest::addColumn<QList<int>>("current");
        QTest::addColumn<bool>("matches");
        // 0: n1, 1: n2, 2: n2 relabelled.
        QTest::newRow("order and repeats") << QList<int>{0, 1} << QList<int>{1, 0, 1, 1} << true;
        QTest::newRow("both empty") << QList<int>{} << QList<int>{} << true;
        QTest::newRow("a changed row") << QList<int>{0, 1} << QList<int>{0, 2} << false;
        // Both lists have two rows, so comparing sizes would miss that n2 is gone.
        QTest::newRow("a row gone") << QList<int>{0, 1} << QList<int>{0, 0} << false;
        QTest::newRow("a row added") << QList<int>{0} << QList<int>{0, 2} << false;
    }
    void snapshotMatches() {
        QFETCH(QList<int>, snapshot);
        QFETCH(QList<int>, current);
        QFETCH(bool, matches);
        const database::StoryGraphNode pool[] = {graphNode("n1", "Harbor"), graphNode("n2", "Beacon"),
                                                 graphNode("n2", "Beacon lit")};
        // Copies pool rows into a fresh vector, so repeated indexes yield equal but separate rows.
        const auto pick = [&pool](const QList<int>& indexes) {
            std::vector<database::StoryGraphNode> rows;
            for (int index : indexes) {
                rows.push_back(pool[index]);
            }
            return rows;
        };
        QCOMPARE(desktop::desktopGraphSnapshotMatches(pick(snapshot), pick(current)), matches);
    }

    void snapshotMatchesEdgesAndBlocks() {
        const RhythmRows rhythm = harborRhythm();
        std::vector<database::StoryBlock> blocks(rhythm.blocks.rbegin(), rhythm.blocks.rend());
        QVERIFY(desktop::desktopGraphSnapshotMatches(rhythm.blocks, blocks));
        // The copy is reversed, so its front is the block of n-r1, the last one added. A new
        // revision alone must break the match.
        blocks.front().revision += 1;
        QVERIFY(!desktop::desktopGraphSnapshotMatches(rhythm.blocks, blocks));

        database::StoryGraphEdge edge{};
        edge.id = QStringLiteral("e1");
        edge.edgeType = QStringLiteral("major_to_minor");
        database::StoryGraphEdge other = edge;
        other.id = QStringLiteral("e2");
        // The row type is spelled out because it cannot be deduced from braced lists.
        QVERIFY(desktop::desktopGraphSnapshotMatches<database::StoryGraphEdge>({edge, other},
                                                                               {other, edge, other}));
        other.toNodeId = QStringLiteral("n-a2");
        QVERIFY(!desktop::desktopGraphSnapshotMatches<database::StoryGraphEdge>({edge}, {edge, other}));
    }

    void rowOffsets_data() {
        QTest::addColumn<bool>("outline");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("offset");
        QTest::newRow("list first") << false << 0 << 0;
        // List rows are 33 high, so the fourth starts at 3 * 33 = 99.
        QTest::newRow("list fourth") << false << 3 << 99;
        QTest::newRow("outline book") << true << 0 << 0;
        QTest::newRow("outline second") << true << 1 << 39;
        // The book row takes 39 and the rows after it 33 each: 39 + 2 * 33 = 105.
        QTest::newRow("outline fourth") << true << 3 << 105;
    }
    void rowOffsets() {
        QFETCH(bool, outline);
        QFETCH(int, index);
        QFETCH(int, offset);
        QCOMPARE(desktop::desktopActiveRowOffset(
                     index, outline ? DesktopChapterTreeView::outline : DesktopChapterTreeView::chapters),
                 offset);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
QUILLORY_TEST_CLASS(DesktopChapterTreeNodesTest)
#include "desktop_chapter_tree_nodes_test.moc"
