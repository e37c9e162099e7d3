/*
 * Builds rhythm tree outlines from rows held in memory, without a database, and checks how the
 * tree is put together and what its nodes report. TreeRows collects blocks, graph nodes, edges and
 * a work, and its outline() passes them to RhythmTreeOutline::fromData. The tests then look nodes
 * up by graph node id, walk the children of the root, or compare id lists from pathTo and flatten.
 * The first tests deal with the root, parents and sibling order, the later ones with payload
 * parsing, chapter ranges, derived front and back matter, and traversal.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_outline_test {

using json::Json;

// A rhythm graph in memory: node "x" is backed by block "b-x".
struct TreeRows {
    std::vector<database::StoryBlock> blocks;
    StoryGraphBundle bundle;
    database::StoryWork work{.id = "w", .title = "Night Road", .summary = "A long night.", .chapterCount = 7};

    // Takes the payload as raw text so that tests can pass broken JSON or values of the wrong
    // type. The node label is "label-" plus the id and so differs from the block title, which
    // shows which of the two an outline node took its title from.
    void addText(const QString& id, const QString& kind, const QString& title, const QString& payloadText,
                 qint64 sortOrder = 0, const QString& nodePayloadText = "{}") {
        blocks.push_back(database::StoryBlock{
            .id = "b-" + id, .workId = "w", .kind = kind, .title = title, .payloadJson = payloadText});
        addNodeOnly(id, kind, "label-" + id, "b-" + id, sortOrder, nodePayloadText);
    }
    void add(const QString& id, const QString& kind, const QString& title, const Json& payload,
             qint64 sortOrder = 0) {
        addText(id, kind, title, json::dumpCompactText(payload), sortOrder);
    }
    // Adds no block row. The block id may be absent or name a block that does not exist, and the
    // tests use both forms.
    void addNodeOnly(const QString& id, const QString& type, const QString& label,
                     std::optional<QString> blockId, qint64 sortOrder = 0,
                     const QString& payloadText = "{}") {
        bundle.nodes.push_back(database::StoryGraphNode{.id = id,
                                                        .graphId = "g",
                                                        .blockId = std::move(blockId),
                                                        .nodeType = type,
                                                        .label = label,
                                                        .payloadJson = payloadText,
                                                        .sortOrder = sortOrder});
    }
    void edge(const QString& from, const QString& to, const QString& type) {
        bundle.edges.push_back(database::StoryGraphEdge{
            .id = from + ">" + to, .graphId = "g", .fromNodeId = from, .toNodeId = to, .edgeType = type});
    }
    // Nothing from the rows needs to outlive the call: several tests call this on a temporary
    // TreeRows and go on using the outline after the rows are gone.
    RhythmTreeOutline outline(std::shared_ptr<const ChapterNumbering> numbering = nullptr) const {
        return RhythmTreeOutline::fromData(blocks, bundle, work, std::move(numbering));
    }
};

// The parent is given as a block id such as "b-s1", not as a node id. Json holds UTF-8 std::string
// values, hence the conversion.
Json range(int start, int end, int order, const QString& parent) {
    return Json{{"parentBlockId", parent.toStdString()},
                {"startChapter", start},
                {"endChapter", end},
                {"order", order}};
}

// Book, stages s1 [1-4] and s2 [5-7], beats m1 [1-4] under s1 and m2 [5-7] under s2, preface marker.
TreeRows standardTree() {
    TreeRows rows;
    rows.add("book", "rhythm_book", "Night Road", Json::object());
    rows.add("s1", "rhythm_major", "Rise", range(1, 4, 0, "b-book"));
    rows.add("s2", "rhythm_major", "Fall", range(5, 7, 1, "b-book"));
    rows.add("m1", "rhythm_minor", "Meet", range(1, 4, 0, "b-s1"));
    rows.add("m2", "rhythm_minor", "Part", range(5, 7, 0, "b-s2"));
    rows.add("anc", "rhythm_ancillary", "Preface",
             Json{{"parentBlockId", "b-book"},
                  {"startChapter", 1},
                  {"endChapter", 1},
                  {"order", -1},
                  {"ancillaryKind", "preface"}});
    return rows;
}

// One overload takes the pointers that pathTo and flatten return, the other the child nodes that a
// parent holds by value.
QStringList idsOf(const std::vector<const RhythmTreeOutlineNode*>& nodes) {
    QStringList ids;
    for (const RhythmTreeOutlineNode* node : nodes) {
        ids << node->id();
    }
    return ids;
}

QStringList idsOf(const std::vector<RhythmTreeOutlineNode>& nodes) {
    QStringList ids;
    for (const RhythmTreeOutlineNode& node : nodes) {
        ids << node.id();
    }
    return ids;
}

// Turns a missing value into visible text, so that a comparison can be made on plain strings and a
// failure shows that the value was absent.
QString orNone(const std::optional<QString>& value) { return value.value_or(QStringLiteral("<none>")); }

database::StoryChapter chapterRow(const QString& id, qint64 sortOrder, const QString& kind,
                                  const QString& title = {}) {
    return database::StoryChapter{
        .id = id, .workId = "w", .kind = kind, .title = title, .sortOrder = sortOrder};
}

// Preface at storage 1, body chapters at 2..6 (display 1..5), appendix at 7.
std::shared_ptr<const ChapterNumbering> prefaceNumbering() {
    // Sort orders start at 0 while storage positions start at 1, so the preface with sort order 0
    // is at position 1 and c1 with sort order 1 at position 2.
    QList<ChapterNumberingRow> rows{{"pre", 0, "preface"}};
    for (int i = 1; i <= 5; ++i) {
        rows.append({QStringLiteral("c%1").arg(i), i, "chapter"});
    }
    rows.append({"app", 6, "appendix"});
    return std::make_shared<const ChapterNumbering>(ChapterNumbering::fromRows(rows));
}

}  // namespace rhythm_outline_test

using namespace rhythm_outline_test;

class RhythmTreeOutlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ancillary nodes share depth 1 with the stages because they hang directly from the book. The
    // value for a chapter is the greatest one, and the placement test uses it to flatten a whole
    // tree.
    void levelDepths() {
        QCOMPARE(rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::book), 0);
        QCOMPARE(rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::stage), 1);
        QCOMPARE(rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::ancillary), 1);
        QCOMPARE(rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::beat), 2);
        QCOMPARE(rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::chapter), 3);
    }

    // The end of the book is the planned chapter count if there is one, else the real count, and
    // at least 1. So 40 planned and 7 real chapters give 40, no plan gives 7, and no plan with 0
    // chapters gives 1. Summary, word count and order come from the node payload where it has
    // them; 1200.9 words are cut to 1200.
    void bookNodeWithoutBlock_data() {
        QTest::addColumn<int>("planned");  // -1: none
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("nodePayload");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<int>("order");
        QTest::newRow("planned count") << 40 << 7 << "{}" << 40 << "A long night." << qint64(90000) << 0;
        QTest::newRow("chapter count") << -1 << 7 << "{}" << 7 << "A long night." << qint64(90000) << 0;
        QTest::newRow("at least one") << -1 << 0 << "{}" << 1 << "A long night." << qint64(90000) << 0;
        QTest::newRow("node payload")
            << 40 << 7 << R"({"summary":"From node","plannedWordCount":1200.9,"order":3})" << 40
            << "From node" << qint64(1200) << 3;
    }
    void bookNodeWithoutBlock() {
        QFETCH(int, planned);
        QFETCH(int, chapters);
        QFETCH(QString, nodePayload);
        TreeRows rows;
        rows.work.plannedChapterCount = planned < 0 ? std::nullopt : std::optional<qint64>(planned);
        rows.work.chapterCount = chapters;
        rows.work.plannedWordCount = 90000;
        // The node names a block that has no row. The book must still be built, with its title
        // taken from the work rather than from the node label, and its block id must come out
        // empty.
        rows.addNodeOnly("book", "rhythm_book", "label", "b-gone", 0, nodePayload);
        rows.add("s1", "rhythm_major", "Rise", range(1, 4, 0, "b-book"));

        const RhythmTreeOutline outline = rows.outline();
        const RhythmTreeOutlineNode& book = outline.root();
        QCOMPARE(book.id(), QStringLiteral("book"));
        QCOMPARE(book.level, RhythmTreeOutlineLevel::book);
        QVERIFY(!book.blockId);
        QVERIFY(!book.isPlaceholder());
        QCOMPARE(book.title, QStringLiteral("Night Road"));
        QTEST(book.summary, "summary");
        QCOMPARE(book.startChapter, 1);
        QTEST(book.endChapter, "end");
        QTEST(book.plannedWordCount, "words");
        QTEST(book.order, "order");
        // "b-book" names no node, so the stage falls back to the book.
        QCOMPARE(idsOf(book.children), QStringList{"s1"});
        QCOMPARE(outline.nodeCount(), 2);
    }

    void placeholderBookWithoutBookNode() {
        TreeRows rows;
        rows.work.plannedChapterCount = 12;
        rows.add("s1", "rhythm_major", "Rise", range(1, 4, 0, "b-book"));
        // A beat with no block yields no outline node, so the count below is 2: the placeholder
        // and s1.
        rows.addNodeOnly("loose", "rhythm_minor", "No block", std::nullopt);

        const RhythmTreeOutline outline = rows.outline();
        const RhythmTreeOutlineNode& root = outline.root();
        QVERIFY(root.isPlaceholder());
        QCOMPARE(root.id(), kRhythmPlaceholderBookNodeId);
        QCOMPARE(root.graphNode.nodeType, QStringLiteral("rhythm_book"));
        QVERIFY(root.graphNode.graphId.isEmpty());
        QCOMPARE(root.title, QStringLiteral("Night Road"));
        QCOMPARE(root.summary, QStringLiteral("A long night."));
        QCOMPARE(root.endChapter, 12);
        QVERIFY(!root.blockId);
        QCOMPARE(idsOf(root.children), QStringList{"s1"});
        QCOMPARE(*root.children.front().parentId, kRhythmPlaceholderBookNodeId);
        // The lookup by id must lead to the very object that root() returns, also for a book that
        // has no graph node among the rows.
        QCOMPARE(outline.node(kRhythmPlaceholderBookNodeId), &root);
        QCOMPARE(outline.nodeCount(), 2);
    }

    // A parent block named in the block payload wins over an edge. The node payload can name one
    // too, and edges of type major_to_minor or contains come into play when no payload names a
    // parent. Among several such edges the last one decides. A beat without a usable parent, or
    // one that names itself, goes under the book.
    void parentOfBeat_data() {
        QTest::addColumn<QString>("blockPayload");
        QTest::addColumn<QString>("nodePayload");
        QTest::addColumn<QStringList>("edges");  // "from>to>type"
        QTest::addColumn<QString>("parent");
        QTest::newRow("major_to_minor edge") << "{}"
                                             << "{}" << QStringList{"s1>m>major_to_minor"} << "s1";
        QTest::newRow("contains edge") << "{}"
                                       << "{}" << QStringList{"s2>m>contains"} << "s2";
        QTest::newRow("no link") << "{}"
                                 << "{}" << QStringList() << "book";
        QTest::newRow("book_to_major not consulted") << "{}"
                                                     << "{}" << QStringList{"s1>m>book_to_major"} << "book";
        QTest::newRow("edge from below not a parent") << "{}"
                                                      << "{}" << QStringList{"m>s1>major_to_minor"} << "book";
        QTest::newRow("later edge wins")
            << "{}"
            << "{}" << QStringList{"s1>m>contains", "s2>m>major_to_minor"} << "s2";
        // The payload names s2 and the edge s1, so a result of s1 would mean that the edge was
        // consulted first.
        QTest::newRow("parent block wins over edge") << R"({"parentBlockId":"b-s2"})"
                                                     << "{}" << QStringList{"s1>m>major_to_minor"} << "s2";
        QTest::newRow("blank parent block is absent") << R"({"parentBlockId":"  "})"
                                                      << "{}" << QStringList{"s1>m>major_to_minor"} << "s1";
        QTest::newRow("node payload parent") << "{}"
                                             << R"({"parentBlockId":"b-s2"})" << QStringList() << "s2";
        QTest::newRow("own block is the parent") << R"({"parentBlockId":"b-m"})"
                                                 << "{}" << QStringList() << "book";
    }
    void parentOfBeat() {
        QFETCH(QString, blockPayload);
        QFETCH(QString, nodePayload);
        QFETCH(QStringList, edges);
        TreeRows rows;
        rows.add("book", "rhythm_book", "Book", Json::object());
        rows.add("s1", "rhythm_major", "Rise", range(1, 4, 0, "b-book"));
        rows.add("s2", "rhythm_major", "Fall", range(5, 7, 1, "b-book"));
        rows.addText("m", "rhythm_minor", "Beat", blockPayload, 0, nodePayload);
        for (const QString& edge : edges) {
            const QStringList parts = edge.split(u'>');
            rows.edge(parts.at(0), parts.at(1), parts.at(2));
        }

        const RhythmTreeOutline outline = rows.outline();
        // Book, s1, s2 and the beat: whatever the link looks like, the beat must not be lost.
        QCOMPARE(outline.nodeCount(), 4);
        const RhythmTreeOutlineNode* beat = outline.node("m");
        QVERIFY(beat != nullptr);
        QFETCH(QString, parent);
        QCOMPARE(orNone(beat->parentId), parent);
        // For a beat directly under the book the path has two steps. Listing the parent as well
        // would name the book twice.
        const QStringList path =
            parent == "book" ? QStringList{"book", "m"} : QStringList{"book", parent, "m"};
        QCOMPARE(idsOf(outline.pathTo("m")), path);
    }

    void unreachableRecordsAreDropped() {
        TreeRows rows = standardTree();
        // A cycle of two beats and a child of a node without a record.
        rows.addText("c1", "rhythm_minor", "C1", R"({"parentBlockId":"b-c2"})");
        // c1 and c2 name each other as parent, so both have a parent but no way up to the book,
        // and a walk from the root never meets them.
        rows.addText("c2", "rhythm_minor", "C2", R"({"parentBlockId":"b-c1"})");
        rows.addNodeOnly("ghost", "rhythm_major", "Ghost", "b-ghost");
        rows.addNodeOnly("ghost-child", "rhythm_minor", "Child", std::nullopt);
        rows.blocks.push_back(
            database::StoryBlock{.id = "b-orphan", .kind = "rhythm_minor", .title = "Orphan"});
        rows.addNodeOnly("orphan", "rhythm_minor", "Orphan", "b-orphan");
        // The edge leads to a graph node that exists but has no block row and so no record. The
        // orphan is dropped with it and does not fall back to the book, unlike a beat with no link
        // at all.
        rows.edge("ghost", "orphan", "major_to_minor");

        const RhythmTreeOutline outline = rows.outline();
        // The count is that of the standard tree alone; none of the five added nodes gets in.
        QCOMPARE(outline.nodeCount(), 6);
        QVERIFY(outline.node("c1") == nullptr);
        QVERIFY(outline.node("orphan") == nullptr);
    }

    // Siblings sort by order, then start chapter, then title. b comes first with order 0. Of the
    // three with order 1, d starts at 3 and precedes a and c, which both cover 5-6 and are settled
    // by title: c is "A" and a is "B". e starts at chapter 1 but comes last, since its order is 2.
    void siblingOrder() {
        TreeRows rows;
        rows.add("book", "rhythm_book", "Book", Json::object());
        rows.add("a", "rhythm_major", "B", range(5, 6, 1, "b-book"));
        rows.add("b", "rhythm_major", "Z", range(9, 9, 0, "b-book"));
        rows.add("c", "rhythm_major", "A", range(5, 6, 1, "b-book"));
        rows.add("d", "rhythm_major", "Z", range(3, 4, 1, "b-book"));
        // Without "order" the node row's sort order stands in.
        rows.add("e", "rhythm_major", "E", Json{{"parentBlockId", "b-book"}, {"startChapter", 1}}, 2);
        QCOMPARE(idsOf(rows.outline().root().children), (QStringList{"b", "d", "c", "a", "e"}));
    }

    void placementsServeOnlyUnchangedPayloads() {
        // Every node's place, in pre-order.
        auto places = [](const RhythmTreeOutline& outline) {
            QStringList lines;
            const int depth = rhythmTreeOutlineDepth(RhythmTreeOutlineLevel::chapter);
            for (const RhythmTreeOutlineNode* node : outline.flatten({}, depth)) {
                // A line holds everything that placement decides; m2 in the standard tree reads
                // "m2<s2 5-7#0".
                lines << node->id() + u'<' + orNone(node->parentId) + u' ' + QString::number(node->startChapter) +
                             u'-' + QString::number(node->endChapter) + u'#' + QString::number(node->order);
            }
            return lines;
        };
        TreeRows rows = standardTree();
        RhythmPlacementCache placements;
        const QStringList first = places(rows.outline());
        // Captures the rows by reference, so a later call sees the changed payload while it keeps
        // using the same cache.
        auto cached = [&] {
            return RhythmTreeOutline::fromData(rows.blocks, rows.bundle, rows.work, nullptr, &placements);
        };
        // The first call starts with an empty cache and the second with the one the first call
        // left behind. Both must equal the outline built without a cache.
        QCOMPARE(places(cached()), first);
        QCOMPARE(places(cached()), first);
        // A payload that changed is read again: m2 moves under s1.
        rows.blocks[4].payloadJson = json::dumpCompactText(range(2, 3, 1, "b-s1"));
        const QStringList moved = places(rows.outline());
        // Makes sure that the new payload really changes the places, here to "m2<s1 2-3#1".
        // Otherwise a stale cache entry would pass the last comparison unnoticed.
        QVERIFY(moved != first);
        QCOMPARE(places(cached()), moved);
    }

    void firstBookRecordIsTheRoot() {
        TreeRows rows;
        // The later book is added first, so taking the first row in storage order would pick the
        // wrong root. The book that is not chosen is kept as a child of the root.
        rows.add("late", "rhythm_book", "Late", Json{{"order", 1}});
        rows.add("early", "rhythm_book", "Early", Json{{"order", 0}});
        const RhythmTreeOutline outline = rows.outline();
        QCOMPARE(outline.root().id(), QStringLiteral("early"));
        QCOMPARE(idsOf(outline.root().children), QStringList{"late"});
    }

    void blockFields() {
        TreeRows rows = standardTree();
        // The title consists of a space and an ideographic space, which counts as blank, so the
        // node label takes its place.
        rows.addText("blank", "rhythm_minor", " \u3000",
                     R"({"parentBlockId":"b-s1","content":"Long text","order":4})");
        // A title that is not blank keeps its outer spaces, whereas the ancillary kind is trimmed
        // to "appendix". A kind of spaces only, as in the next node, counts as absent.
        rows.addText("spaced", "rhythm_ancillary", " Notes ",
                     R"({"ancillaryKind":" appendix ","order":1000})");
        rows.addText("nokind", "rhythm_ancillary", "Extra", R"({"ancillaryKind":"  "})");
        // The block of "nokind" was added last, so back() reaches it. The payload has no summary,
        // and the one on the block row is used.
        rows.blocks.back().summary = "Stored summary";

        const RhythmTreeOutline outline = rows.outline();
        const RhythmTreeOutlineNode* blank = outline.node("blank");
        QCOMPARE(blank->title, QStringLiteral("label-blank"));
        QCOMPARE(blank->content, QStringLiteral("Long text"));
        QCOMPARE(orNone(blank->blockId), QStringLiteral("b-blank"));
        QCOMPARE(blank->level, RhythmTreeOutlineLevel::beat);
        const RhythmTreeOutlineNode* spaced = outline.node("spaced");
        QCOMPARE(spaced->title, QStringLiteral(" Notes "));
        QCOMPARE(spaced->level, RhythmTreeOutlineLevel::ancillary);
        QCOMPARE(orNone(spaced->ancillaryKind), QStringLiteral("appendix"));
        const RhythmTreeOutlineNode* noKind = outline.node("nokind");
        QVERIFY(!noKind->ancillaryKind);
        QCOMPARE(noKind->summary, QStringLiteral("Stored summary"));

        // copyWith replaces the summary and, if given, the title, and carries over the rest, such
        // as id and order. The source node stays as it was, which the last line relies on when it
        // expects the title with its spaces.
        const RhythmTreeOutlineNode renamed = spaced->copyWith("New summary", QStringLiteral("Notes"));
        QCOMPARE(renamed.summary, QStringLiteral("New summary"));
        QCOMPARE(renamed.title, QStringLiteral("Notes"));
        QCOMPARE(renamed.id(), QStringLiteral("spaced"));
        QCOMPARE(renamed.order, 1000);
        QCOMPARE(spaced->copyWith("Only summary").title, QStringLiteral(" Notes "));
    }

    // Fractions are cut towards zero, so 9.2 gives 9 and -2.7 gives -2 rather than -3. Text that
    // is no JSON object behaves like an empty object, and a null like a missing key: both ends of
    // the range become 1, the words 0, and the order falls back to the sort order of the node row,
    // which is 3 here.
    void lenientPayloads_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("order");
        QTest::addColumn<qint64>("words");
        QTest::newRow("fractions truncate")
            << R"({"startChapter":5.9,"endChapter":9.2,"order":-2.7,"plannedWordCount":1200.5})" << 5 << 9
            << -2 << qint64(1200);
        QTest::newRow("not json") << "{start" << 1 << 1 << 3 << qint64(0);
        QTest::newRow("not an object") << "[5,9]" << 1 << 1 << 3 << qint64(0);
        QTest::newRow("blank") << " " << 1 << 1 << 3 << qint64(0);
        QTest::newRow("nulls") << R"({"startChapter":null,"order":null,"content":null})" << 1 << 1 << 3
                               << qint64(0);
    }
    void lenientPayloads() {
        QFETCH(QString, payload);
        TreeRows rows;
        rows.add("book", "rhythm_book", "Book", Json::object());
        rows.addText("m", "rhythm_minor", "Beat", payload, 3);
        const RhythmTreeOutline outline = rows.outline();
        const RhythmTreeOutlineNode* beat = outline.node("m");
        QTEST(beat->startChapter, "start");
        QTEST(beat->endChapter, "end");
        QTEST(beat->order, "order");
        QTEST(beat->plannedWordCount, "words");
        QVERIFY(beat->content.isEmpty());
    }

    // A value that is present with the wrong type is an error, in contrast to missing, null or
    // unreadable payloads, which get defaults. Text such as "5" is not converted to a number. The
    // ancillary kind is checked on a beat as well, although a beat is no ancillary node.
    void wrongTypeFails_data() {
        QTest::addColumn<QString>("blockPayload");
        QTest::addColumn<QString>("bookNodePayload");
        QTest::addColumn<QString>("key");
        QTest::newRow("start as text") << R"({"startChapter":"5"})"
                                       << "{}"
                                       << "startChapter";
        QTest::newRow("end as text") << R"({"endChapter":"9"})"
                                     << "{}"
                                     << "endChapter";
        QTest::newRow("words as text") << R"({"plannedWordCount":"800"})"
                                       << "{}"
                                       << "plannedWordCount";
        QTest::newRow("order as text") << R"({"order":"1"})"
                                       << "{}"
                                       << "order";
        QTest::newRow("content as number") << R"({"content":5})"
                                           << "{}"
                                           << "content";
        QTest::newRow("ancillary kind as number") << R"({"ancillaryKind":1})"
                                                  << "{}"
                                                  << "ancillaryKind";
        QTest::newRow("parent as number") << R"({"parentBlockId":3})"
                                          << "{}"
                                          << "parentBlockId";
        QTest::newRow("book summary as number") << "{}"
                                                << R"({"summary":7})"
                                                << "summary";
    }
    void wrongTypeFails() {
        QFETCH(QString, blockPayload);
        QFETCH(QString, bookNodePayload);
        QFETCH(QString, key);
        TreeRows rows;
        // The book has no block, so its summary is read from the node payload. That is how the
        // last row of the table reaches the "summary" key; in the other rows this payload is empty
        // and the error has to come from the beat.
        rows.addNodeOnly("book", "rhythm_book", "Book", std::nullopt, 0, bookNodePayload);
        rows.addText("m", "rhythm_minor", "Beat", blockPayload);
        try {
            // One bad value stops the whole outline from being built. The error must name the key,
            // both as a field and within its message.
            rows.outline();
            QFAIL("the outline was built");
        } catch (const StoryPayloadTypeError& error) {
            QCOMPARE(error.key(), key);
            QVERIFY(error.message().contains(key));
        }
    }

    // A stage with children shows the span from the lowest start to the highest end among them.
    // The stored range 1-3 is kept in startChapter, but the beats 5-9 and 10-14 make it display
    // 5-14. A stage without children shows its own range.
    void stageDisplayRangeSpansChildren() {
        TreeRows rows;
        rows.add("book", "rhythm_book", "Book", Json::object());
        rows.add("s", "rhythm_major", "Stage", range(1, 3, 0, "b-book"));
        rows.add("late", "rhythm_minor", "Late", range(10, 14, 1, "b-s"));
        rows.add("early", "rhythm_minor", "Early", range(5, 9, 0, "b-s"));
        rows.add("empty", "rhythm_major", "Empty", range(20, 22, 1, "b-book"));

        const RhythmTreeOutline outline = rows.outline();
        const RhythmTreeOutlineNode* stage = outline.node("s");
        QCOMPARE(stage->startChapter, 1);
        QCOMPARE(stage->displayStartChapter(), 5);
        QCOMPARE(stage->displayEndChapter(), 14);
        QCOMPARE(stage->chapterRangeLabel(), QStringLiteral("5-14"));
        QCOMPARE(outline.node("empty")->displayStartChapter(), 20);
        QCOMPARE(outline.node("empty")->displayEndChapter(), 22);
        // The book keeps its own range even with children.
        QCOMPARE(outline.root().displayEndChapter(), 1);
    }

    // Without a numbering the label shows storage positions. With one, it shows the display
    // numbers of the body chapters in the range: 2-4 become 1-3, and 1-2 is the preface plus the
    // first chapter, which leaves "1". A range with no body chapter, be it the preface, the
    // appendix or past the end, falls back to storage positions, so 7 stays "7" and 8-9 stays
    // "8-9".
    void chapterRangeLabel_data() {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("label");
        QTest::newRow("storage range") << false << 2 << 4 << "2-4";
        QTest::newRow("storage single") << false << 3 << 3 << "3";
        QTest::newRow("after a preface") << true << 2 << 4 << "1-3";
        QTest::newRow("one body chapter") << true << 3 << 3 << "2";
        QTest::newRow("preface and first chapter") << true << 1 << 2 << "1";
        QTest::newRow("only the preface") << true << 1 << 1 << "1";
        QTest::newRow("only the appendix") << true << 7 << 7 << "7";
        QTest::newRow("past the end") << true << 8 << 9 << "8-9";
    }
    void chapterRangeLabel() {
        QFETCH(bool, numbered);
        QFETCH(int, start);
        QFETCH(int, end);
        TreeRows rows;
        rows.add("book", "rhythm_book", "Book", Json::object());
        // The beat hangs directly from the book and has no children, so its label comes from
        // exactly the range in the table.
        rows.add("m", "rhythm_minor", "Beat", range(start, end, 0, "b-book"));
        const RhythmTreeOutline outline = rows.outline(numbered ? prefaceNumbering() : nullptr);
        QTEST(outline.node("m")->chapterRangeLabel(), "label");
    }

    void derivedPrefaceAndAppendix() {
        TreeRows rows = standardTree();
        // Only the node goes; its block row stays behind, which shows that a block without a graph
        // node does not count as a marker.
        rows.bundle.nodes.pop_back();  // no stored preface marker
        const RhythmTreeOutline stored = rows.outline(prefaceNumbering());
        // Titles cover three cases: blank and missing ones get a default for their kind, and one
        // with outer spaces is trimmed.
        const std::vector<database::StoryChapter> chapters{
            chapterRow("pre", 0, "preface", " "), chapterRow("c1", 1, "chapter"),
            chapterRow("c2", 2, "chapter"), chapterRow("app", 3, "appendix"),
            chapterRow("after", 4, "afterword", " Afterword ")};

        const RhythmTreeOutline outline = stored.withDerivedAncillary(chapters);
        const RhythmTreeOutlineNode& root = outline.root();
        // The preface has order -1 and precedes the stages with 0 and 1. Appendix and afterword
        // come behind them, in the order of their chapters. A derived id is "ancillary:" plus the
        // chapter id.
        QCOMPARE(idsOf(root.children),
                 (QStringList{"ancillary:pre", "s1", "s2", "ancillary:app", "ancillary:after"}));
        QCOMPARE(outline.nodeCount(), stored.nodeCount() + 3);
        QCOMPARE(outline.nodesById().value("ancillary:app"), outline.node("ancillary:app"));

        const RhythmTreeOutlineNode* preface = outline.node("ancillary:pre");
        // The lookup has to point into the children of the new root, not to a separate copy of the
        // node.
        QCOMPARE(preface, &root.children.front());
        QCOMPARE(preface->title, QStringLiteral("序"));
        QCOMPARE(preface->order, -1);
        QCOMPARE(preface->level, RhythmTreeOutlineLevel::ancillary);
        QCOMPARE(preface->startChapter, 1);
        QCOMPARE(preface->endChapter, 1);
        QCOMPARE(orNone(preface->chapterId), QStringLiteral("pre"));
        QCOMPARE(orNone(preface->ancillaryKind), QStringLiteral("preface"));
        QCOMPARE(orNone(preface->parentId), QStringLiteral("book"));
        // A derived node has no graph node or block of its own. It carries the graph node of the
        // book, so graphNode.id is not its id, and its block id is empty.
        QCOMPARE(preface->graphNode.id, QStringLiteral("book"));
        QVERIFY(!preface->blockId);
        QCOMPARE(preface->numbering.get(), root.numbering.get());
        const RhythmTreeOutlineNode* appendix = outline.node("ancillary:app");
        QCOMPARE(appendix->title, QStringLiteral("附注"));
        QCOMPARE(appendix->order, 1000);
        // The start is the position in the chapter list counted from 1. The appendix is the fourth
        // entry, so it is 4 although its sort order is 3.
        QCOMPARE(appendix->startChapter, 4);
        QCOMPARE(outline.node("ancillary:after")->title, QStringLiteral("Afterword"));

        // The index keeps the root as it was; root() is the new one.
        QCOMPARE(outline.node("book")->children.size(), std::size_t(2));
        QCOMPARE(root.children.size(), std::size_t(5));
        QCOMPARE(outline.node("m1")->title, QStringLiteral("Meet"));
        QCOMPARE(idsOf(outline.pathTo("ancillary:app")), (QStringList{"book", "ancillary:app"}));
    }

    // The stored marker covers chapter 1, where the preface stands, so a second entry for it would
    // be a duplicate. In the other row there is no front or back matter to derive from.
    void derivedAncillaryAddsNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("covered by a stored marker") << "preface";
        QTest::newRow("body chapters only") << "chapter";
    }
    void derivedAncillaryAddsNothing() {
        QFETCH(QString, kind);
        const RhythmTreeOutline stored = standardTree().outline();
        const RhythmTreeOutline outline =
            stored.withDerivedAncillary({chapterRow("first", 0, kind), chapterRow("c1", 1, "chapter")});
        // Addresses are compared, not contents: with nothing to add, the result shares the
        // existing tree instead of rebuilding it.
        QCOMPARE(&outline.root(), &stored.root());
        QCOMPARE(outline.nodeCount(), stored.nodeCount());
    }

    // The path runs from the book down to the node and includes both ends. For the book itself
    // that is one entry, and an unknown id gives an empty path rather than an error.
    void pathTo() {
        const RhythmTreeOutline outline = standardTree().outline();
        QVERIFY(outline.pathTo("missing").empty());
        QCOMPARE(idsOf(outline.pathTo("book")), QStringList{"book"});
        QCOMPARE(outline.pathTo("book").front(), &outline.root());
        QCOMPARE(idsOf(outline.pathTo("m2")), (QStringList{"book", "s2", "m2"}));
    }

    // Nodes come in pre-order, each parent ahead of its children, and the greatest depth is
    // included, so depth 1 still lists the stages. A collapsed node stays in the list and only
    // what is below it is left out: with s1 collapsed m1 is missing but m2 is there. The preface
    // marker comes before s1 because of its order -1.
    void flatten_data() {
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("depth 1") << 1 << QStringList() << QStringList{"book", "anc", "s1", "s2"};
        QTest::newRow("depth 2, s1 collapsed")
            << 2 << QStringList{"s1"} << QStringList{"book", "anc", "s1", "s2", "m2"};
        QTest::newRow("depth 2") << 2 << QStringList() << QStringList{"book", "anc", "s1", "m1", "s2", "m2"};
        QTest::newRow("book collapsed") << 3 << QStringList{"book"} << QStringList{"book"};
        QTest::newRow("depth 0") << 0 << QStringList() << QStringList{"book"};
    }
    void flatten() {
        QFETCH(int, maxDepth);
        QFETCH(QStringList, collapsed);
        const RhythmTreeOutline outline = standardTree().outline();
        const QSet<QString> collapsedSet(collapsed.begin(), collapsed.end());
        QTEST(idsOf(outline.flatten(collapsedSet, maxDepth)), "ids");
    }
};

// The class is declared in a .cpp file, so the moc code for its Q_OBJECT has to be included after
// it, as the last line does.
QUILLORY_TEST_CLASS(RhythmTreeOutlineTest)
#include "rhythm_tree_outline_test.moc"
