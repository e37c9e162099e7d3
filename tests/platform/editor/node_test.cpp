/*
 * Checks the immutable tree under the editor: child lists, node identity, order of paths and the
 * JSON form. An edit returns a new value, so the tests look at the old one afterwards as well as
 * the new one. Generated paragraphs carry their own index as text, which makes a lost, doubled or
 * misplaced child visible in a plain list of strings.
 */
#include "test_registry.h"

#include "editor_notation.h"

#include "platform/editor/document.h"
#include "platform/editor/editor_error.h"
#include "platform/editor/node_types.h"

#include <QTest>

using namespace quillory::editor;
using quillory::editor::test::parseSample;

namespace {

std::vector<Node> paragraphs(int count) {
    std::vector<Node> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(Node::paragraph(QString::number(i)));
    }
    return nodes;
}

QStringList texts(const ChildList& list) {
    QStringList result;
    list.forEach([&](const Node& node) { result << node.plainText(); });
    return result;
}

// The end is left out: numbers(0, 3) gives 0, 1 and 2, matching the texts of paragraphs(3).
QStringList numbers(int from, int to) {
    QStringList result;
    for (int i = from; i < to; ++i) {
        result << QString::number(i);
    }
    return result;
}

}  // namespace

class NodeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsChunkedChildLists_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("removeCount");
        QTest::newRow("small list") << 5 << 2 << 1;
        QTest::newRow("at a chunk edge") << 200 << 64 << 3;
        // Removes 60 to 129, so whole chunks and parts of others go at once.
        QTest::newRow("across chunks") << 200 << 60 << 70;
        // The index equals the size. Nothing is removed there, and the insertion appends.
        QTest::newRow("at the end") << 130 << 130 << 0;
        // Leaves an empty list.
        QTest::newRow("everything") << 130 << 0 << 130;
    }
    void editsChunkedChildLists() {
        QFETCH(int, size);
        QFETCH(int, index);
        QFETCH(int, removeCount);
        const ChildList list(paragraphs(size));
        QCOMPARE(list.size(), size);
        QCOMPARE(texts(list), numbers(0, size));

        QStringList expected = numbers(0, size);
        expected.remove(index, removeCount);
        QCOMPARE(texts(list.removed(index, removeCount)), expected);

        const ChildList inserted = list.inserted(index, {Node::paragraph("a"), Node::paragraph("b")});
        expected = numbers(0, size);
        // Both go in at the same index, the second before the first. For index 2 the result is 0,
        // 1, a, b, 2.
        expected.insert(index, "b");
        expected.insert(index, "a");
        QCOMPARE(texts(inserted), expected);
        // Looks a child up by index, a different way through the list than the forEach behind
        // texts().
        QCOMPARE(inserted.at(index).plainText(), QString("a"));
        QCOMPARE(texts(list), numbers(0, size));  // the original stays
    }

    void sharesUntouchedNodesAndKeepsKeys() {
        const Document document = Document::fromBlocks(paragraphs(3000));
        const Node block = document.nodeAt({1500});
        // The edit keeps the block's key, so it still counts as the same block, whereas copy()
        // further down gives a new one.
        const Node edited = block.withDelta(block.delta().inserted(0, "x"));
        const Node root = document.root().replacedAt({1500}, edited);
        QCOMPARE(edited.key(), block.key());
        // Replacing block 1500 must not rebuild the others. The first and last are checked as
        // samples and have to be the same nodes, not equal ones.
        QVERIFY(root.child(0).isSame(document.root().child(0)));
        QVERIFY(root.child(2999).isSame(document.root().child(2999)));
        QCOMPARE(root.child(1500).plainText(), QString("x1500"));
        QCOMPARE(document.nodeAt({1500}).plainText(), QString("1500"));
        QVERIFY(block.copy().key() != block.key());
        QVERIFY(block.copy().sameContent(block));
    }

    void walksInDocumentOrder() {
        const auto sample = parseSample(
            "paragraph: a\n  paragraph: b\n    paragraph: c\n  image{\"url\":\"x\"}\nparagraph: d\ntable\n  table/cell\n    paragraph: e");
        const Document& document = sample.document;
        // The image {0, 1}, the table {2} and its cell {2, 0} have no text and are left out,
        // though the search goes on into the cell to find "e".
        QCOMPARE(document.textNodePaths(), (std::vector<Path>{{0}, {0, 0}, {0, 0, 0}, {1}, {2, 0, 0}}));
        QCOMPARE(*document.previousTextPath({1}), (Path{0, 0, 0}));
        QCOMPARE(*document.nextTextPath({0, 0, 0}), (Path{1}));
        QCOMPARE(*document.nextTextPath({1}), (Path{2, 0, 0}));
        QVERIFY(!document.previousTextPath({0}));
        QVERIFY(!document.nextTextPath({2, 0, 0}));
        // The selection runs backward from {1} to {0, 0}, yet the paths come in document order.
        // The image between is included, the enclosing {0} is not.
        QCOMPARE(document.pathsInSelection(Selection{{{1}, 0}, {{0, 0}, 1}}),
                 (std::vector<Path>{{0, 0}, {0, 0, 0}, {0, 1}, {1}}));
        QVERIFY((Path{0, 1}) < (Path{1}));
        // A parent comes before its children.
        QVERIFY((Path{0}) < (Path{0, 0}));
        // Blocks are separated by an empty line, and those without text add no gap of their own.
        QCOMPARE(document.plainText(), QString("a\n\nb\n\nc\n\nd\n\ne"));
    }

    void roundTripsJson() {
        const auto json = quillory::json::parse(QStringLiteral(
            R"({"document":{"type":"page","data":{},"children":[{"type":"heading","data":{"level":2,"x":260.0,"delta":[{"insert":"T"}]}},{"type":"image","data":{"url":"a.png","width":null}}]}})"));
        QVERIFY(json);
        const Document document = Document::fromJson(*json);
        QVERIFY(document.nodeAt({0}).attributes().value(names::level) == 2);
        QCOMPARE(document.nodeAt({0}).plainText(), QString("T"));
        QVERIFY(!document.nodeAt({1}).hasDelta());
        // Compared as text, so the order of keys and the form of numbers count: 260.0 must not
        // become 260. The null width is dropped.
        QCOMPARE(quillory::json::dumpCompactText(document.toJson()),
                 QString(R"({"document":{"type":"page","data":{},"children":[{"type":"heading","data":{"level":2,"x":260.0,"delta":[{"insert":"T"}]}},{"type":"image","data":{"url":"a.png"}}]}})"));
        bool refused = false;
        try {
            // An empty object has no type, so no node can be made from it.
            Node::fromJson(quillory::json::Json::object());
        } catch (const EditorError& error) {
            refused = error.code() == QLatin1String("editor_invalid_operation");
        }
        QVERIFY(refused);
    }

    void startsBlank() {
        const Document document;
        QCOMPARE(document.root().type(), names::page);
        QCOMPARE(document.blockCount(), 1);
        QCOMPARE(document.nodeAt({0}).type(), names::paragraph);
        // The paragraph has an empty text, which differs from having none, as an image does.
        QVERIFY(document.nodeAt({0}).hasDelta());
        // Asking for a missing block gives an invalid node and doesn't throw.
        QVERIFY(!document.nodeAt({1}).isValid());
    }
};

QUILLORY_TEST_CLASS(NodeTest)

#include "node_test.moc"
