/*
 * Checks that the text document shown by an EditorView stays in step with the Document in its
 * EditorState, and that blocks are decorated, numbered, laid out and pressed as expected. The
 * generated test builds a random document, takes seventy random steps by key or transaction, and
 * after each one asks mirrorDifference for a mismatch and compares the view with a newly rendered
 * one. The helpers share one seeded generator, so adding, removing or reordering a draw changes
 * the documents and steps that follow from a seed. The other tests use small documents and look at
 * markers, ordinals, geometry and a screenshot.
 */
#include "test_registry.h"

#include "editor_notation.h"
#include "mirror_projection.h"
#include "screenshots.h"
#include "scoped_product_look.h"
#include "view_input.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/block_decorator.h"
#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/mirror_properties.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

using namespace quillory::editor;
using quillory::editor::test::mirrorDifference;
using quillory::editor::test::parseSample;

namespace {

const QStringList docBlocksWords = {"rain", "over", "the", "harbour", "lights", "and", "a", "quiet", "street"};

QString docBlocksText(QRandomGenerator& random, int words) {
    QStringList out;
    for (int i = 0; i < words; ++i) {
        out << docBlocksWords[random.bounded(docBlocksWords.size())];
    }
    return out.join(QLatin1Char(' '));
}

// Cells are stored row by row, so the cell at a given row and column is child row * cols + col;
// the layout test finds cells by that index. The two size attributes multiply to the child count,
// and each cell starts with one paragraph of one to three words.
Node docBlocksTable(QRandomGenerator& random, int cols, int rows) {
    std::vector<Node> cells;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            cells.push_back(Node::create(names::tableCell, {{names::colPosition, col}, {names::rowPosition, row}},
                                         std::nullopt, {Node::paragraph(docBlocksText(random, 1 + random.bounded(3)))}));
        }
    }
    return Node::create(names::table, {{names::colsLen, cols}, {names::rowsLen, rows}}, std::nullopt, cells);
}

// One block of the kind; list items may hold a nested item.
Node docBlocksBlock(QRandomGenerator& random, int kind, int depth) {
    // Drawn before the switch even for kinds that do not use it, such as the divider, so removing
    // it there would shift the later draws.
    const TextDelta text(docBlocksText(random, 2 + random.bounded(5)));
    const auto nested = [&](const QString& type, const Attributes& attributes) {
        std::vector<Node> children;
        // One item in three gets a child, at most two levels below the top one. Kinds 2 to 4 are a
        // numbered item, a to-do and a quote; a quote takes no children here, so it ends the
        // nesting.
        if (depth < 2 && random.bounded(3) == 0) {
            children.push_back(docBlocksBlock(random, 2 + random.bounded(3), depth + 1));
        }
        return Node::create(type, attributes, text, children);
    };
    switch (kind) {
    case 0: return Node::text(names::heading, text, {{names::level, 1 + random.bounded(6)}});
    case 1: return nested(names::bulletedList, {});
    case 2:
        // About half of the numbered items carry an explicit number from 1 to 5; the others leave
        // the attribute out, so that both ways of numbering occur.
        return nested(names::numberedList,
                      random.bounded(2) ? Attributes{{names::number, 1 + random.bounded(5)}} : Attributes{});
    case 3: return nested(names::todoList, {{names::checked, random.bounded(2) == 1}});
    case 4: return Node::text(names::quote, text);
    case 5: return Node::text(names::code, TextDelta(QStringLiteral("let x = 1;\nreturn x;")));
    case 6: return Node::create(names::divider);
    case 7: return docBlocksTable(random, 2 + random.bounded(3), 2 + random.bounded(2));
    case 8: return Node::create(names::image, {{names::url, "https://example.org/p.png"}});
    default: return Node::text(names::paragraph, text);
    }
}

Document docBlocksDocument(QRandomGenerator& random) {
    std::vector<Node> blocks;
    // Kinds 0 to 9 come once each, with 9 reaching the default paragraph, so a generated document
    // contains every kind before the eight random blocks bring it to 18.
    for (int kind = 0; kind <= 9; ++kind) {
        blocks.push_back(docBlocksBlock(random, kind, 0));
    }
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(docBlocksBlock(random, random.bounded(10), 0));
    }
    // A Fisher-Yates shuffle: with 18 blocks, i runs from 17 down to 1 and swaps with an index
    // from 0 to i. Drawing from the seeded generator keeps the order repeatable.
    for (int i = static_cast<int>(blocks.size()) - 1; i > 0; --i) {
        std::swap(blocks[static_cast<std::size_t>(i)], blocks[random.bounded(i + 1)]);
    }
    return Document::fromBlocks(blocks);
}

// What a fresh render of the same document and selection shows differently
// from the view: block texts, formats, table cells and decorations.
QString docBlocksFreshDifference(const EditorView& view) {
    // The second state receives only the document and the selection, none of the edit history.
    // Whatever the edited view kept from earlier steps therefore shows up as a difference.
    EditorState freshState(view.state().document());
    EditorView fresh(freshState);
    fresh.resize(view.size());
    if (view.state().selection()) {
        freshState.setSelection(*view.state().selection());
    }
    const QTextDocument& shown = *const_cast<EditorView&>(view).document();
    QTextBlock a = shown.begin();
    QTextBlock b = fresh.document()->begin();
    for (; a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
        if (!a.blockFormat().hasProperty(mirror_properties::nodeType) && !a.next().isValid()) {
            continue;  // the spare block after a final table stands for nothing
        }
        const QString where = QStringLiteral("block %1 (%2): ").arg(a.blockNumber()).arg(a.text());
        if (a.text() != b.text()) return where + QStringLiteral("text differs from ") + b.text();
        if (a.blockFormat() != b.blockFormat()) return where + QStringLiteral("block format differs");
        QTextCharFormat charA = a.charFormat();
        QTextCharFormat charB = b.charFormat();
        // Qt numbers a document's format objects as they are created, so a table in an edited
        // document can have another index than the same table in a fresh one. Comparing the
        // indexes would report a difference where none is visible.
        charA.clearProperty(QTextFormat::ObjectIndex);  // which table a cell's first block opens
        charB.clearProperty(QTextFormat::ObjectIndex);
        if (charA != charB) return where + QStringLiteral("block character format differs");
        QTextTable* tableA = QTextCursor(a).currentTable();
        QTextTable* tableB = QTextCursor(b).currentTable();
        // The negations compare whether a table exists, not the pointers, which belong to two
        // separate documents and could not be equal.
        if (!tableA != !tableB) return where + QStringLiteral("only one lies in a table");
        if (tableA) {
            const QTextTableCell cellA = tableA->cellAt(a.position());
            const QTextTableCell cellB = tableB->cellAt(b.position());
            // Works on a copy, so the index is removed for the comparison only and the shown
            // document is left as it was.
            const auto plain = [](QTextFormat format) {
                format.clearProperty(QTextFormat::ObjectIndex);
                return format;
            };
            if (cellA.row() != cellB.row() || cellA.column() != cellB.column() ||
                plain(cellA.format()) != plain(cellB.format()) || plain(tableA->format()) != plain(tableB->format())) {
                return where + QStringLiteral("table cell differs");
            }
        }
        // Both fragment lists are walked in step, and the end is tested before a fragment is read.
        // The same text split into a different number of fragments counts as a difference, because
        // a split marks a change of format.
        for (auto i = a.begin(), j = b.begin();; ++i, ++j) {
            if (i.atEnd() || j.atEnd()) {
                if (i.atEnd() != j.atEnd()) return where + QStringLiteral("fragments differ");
                break;
            }
            if (i.fragment().text() != j.fragment().text() || i.fragment().charFormat() != j.fragment().charFormat()) {
                return where + QStringLiteral("fragment differs");
            }
        }
        const BlockDecoration* da = BlockDecorator::installed(a);
        const BlockDecoration* db = BlockDecorator::installed(b);
        if (!da != !db) return where + QStringLiteral("decoration installed on one only");
        // Past the check above, a missing decoration is missing on both sides, and there is
        // nothing to read through the pointers.
        if (!da) continue;
        // The sizes are compared first because the loops below index both vectors by the length of
        // the first. For the paint functions only their presence is compared, not what they draw.
        if (da->formats.size() != db->formats.size() || da->hitAreas.size() != db->hitAreas.size() ||
            bool(da->paint) != bool(db->paint) || da->placeholder != db->placeholder) {
            return where + QStringLiteral("decoration differs");
        }
        for (std::size_t k = 0; k < da->formats.size(); ++k) {
            if (da->formats[k].from != db->formats[k].from || da->formats[k].length != db->formats[k].length ||
                da->formats[k].format != db->formats[k].format) {
                return where + QStringLiteral("layout format differs");
            }
        }
        for (std::size_t k = 0; k < da->hitAreas.size(); ++k) {
            if (da->hitAreas[k].rect != db->hitAreas[k].rect) return where + QStringLiteral("hit area differs");
        }
    }
    // The loop ends with the shorter document, so a block left on one side means that the counts
    // differ.
    if (a.isValid() != b.isValid()) return QStringLiteral("block counts differ");
    return {};
}

// The document must contain at least one text node, as there is otherwise no path to pick. The
// extra 1 makes the end of the text reachable: a text of length 4 gives offsets 0 to 4.
Position docBlocksRandomTextPosition(QRandomGenerator& random, const Document& document) {
    const std::vector<Path> paths = document.textNodePaths();
    const Path& path = paths[random.bounded(static_cast<int>(paths.size()))];
    return Position{path, static_cast<int>(random.bounded(document.nodeAt(path).textLength() + 1))};
}

// One random edit: keys at the caret, or a transaction from code.
QString docBlocksStep(QRandomGenerator& random, EditorView& view, EditorState& state) {
    static const QStringList keys = {"enter", "backspace", "delete", "up", "down", "shift+down", "ctrl+z", "ctrl+y", "end"};
    const Document& document = state.document();
    const int count = document.blockCount();
    // The maximum keeps the bound positive when there are no blocks. The index is drawn for every
    // step, whether or not the chosen case uses it.
    const int top = static_cast<int>(random.bounded(std::max(1, count)));
    // Filled by the cases that end in break and applied once after the switch. The cases that
    // return early leave it unapplied.
    Transaction transaction(TransactionOrigin::Program);
    QString done;
    switch (random.bounded(12)) {
    case 0:
    case 1: {
        const QString key = keys[random.bounded(keys.size())];
        // Parsing the name splits it into a key and its modifiers, which keyClick takes
        // separately: "shift+down" becomes the down key with the shift modifier.
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        QTest::keyClick(&view, sequence[0].key(), sequence[0].keyboardModifiers());
        return QStringLiteral("key ") + key;
    }
    case 2:
        quillory::editor::test::typeText(view, QStringLiteral("ab "));
        return QStringLiteral("type");
    case 3: {
        const Position at = docBlocksRandomTextPosition(random, document);
        state.setSelection(Selection::collapsed(at));
        return QStringLiteral("caret to ") + paths::toText(at.path);
    }
    case 4:
        // The bound is count + 1, so the new block can also land after the last one.
        transaction.insertNode({static_cast<int>(random.bounded(count + 1))},
                               docBlocksBlock(random, random.bounded(10), 0));
        done = QStringLiteral("insert block");
        break;
    case 5:
        // With three blocks or more, a deletion leaves at least two, so this step cannot empty the
        // document.
        if (count < 3) return QStringLiteral("nothing");
        transaction.deleteNode({top});
        done = QStringLiteral("delete block ") + QString::number(top);
        break;
    case 6:
        transaction.replaceNode({top}, docBlocksBlock(random, random.bounded(10), 0));
        done = QStringLiteral("replace block ") + QString::number(top);
        break;
    case 7: {
        // A paragraph becomes a numbered item, or an item a paragraph: the
        // numbers after it move.
        const Node node = document.nodeAt({top});
        // Only blocks with text change type; a divider or a table would have no text to carry into
        // a paragraph or list item.
        if (!node.hasDelta()) return QStringLiteral("nothing");
        transaction.replaceNode({top}, node.withType(node.type() == names::numberedList ? names::paragraph
                                                                                         : names::numberedList));
        done = QStringLiteral("retype block ") + QString::number(top);
        break;
    }
    case 8: {
        const Node node = document.nodeAt({top});
        if (node.type() == names::todoList) {
            transaction.updateAttributes({top}, {{names::checked, !node.attributes().isTrue(names::checked)}});
        } else if (node.type() == names::numberedList) {
            transaction.updateAttributes({top}, {{names::number, 1 + random.bounded(9)}});
        } else if (node.type() == names::table) {
            // A wrong size leaves the grid; the right one brings it back.
            const int cols = node.attributes().value(names::colsLen).get<int>();
            // A table of 3 columns and 2 rows has 6 cells, so 3 * 2 matches and the width becomes
            // 4. On a later visit 4 * 2 is not 6, and 6 / 2 restores 3. The division relies on a
            // row count above zero; generated tables have two or three rows.
            transaction.updateAttributes({top}, {{names::colsLen, cols * node.attributes().value(names::rowsLen).get<int>() ==
                                                                          node.childCount()
                                                                      ? cols + 1
                                                                      : node.childCount() /
                                                                            node.attributes().value(names::rowsLen).get<int>()}});
        } else {
            return QStringLiteral("nothing");
        }
        done = QStringLiteral("attributes of ") + QString::number(top);
        break;
    }
    case 9: {
        // Text typed into a table cell, or a paragraph added to one.
        const Node node = document.nodeAt({top});
        if (node.type() != names::table || node.childCount() == 0) return QStringLiteral("nothing");
        const int cell = static_cast<int>(random.bounded(node.childCount()));
        if (random.bounded(2)) {
            // The last path element selects the paragraph within the cell: 0 is the first one, and
            // 1 in the other branch is the place right after it.
            transaction.insertText({top, cell, 0}, 0, QStringLiteral("cell "));
        } else {
            transaction.insertNode({top, cell, 1}, Node::paragraph(QStringLiteral("second line")));
        }
        done = QStringLiteral("edit table ") + QString::number(top);
        break;
    }
    case 10:
        // The result is not checked, so undoing with an empty history is an ordinary step too.
        state.undo();
        return QStringLiteral("undo");
    default:
        // With four blocks, number 3 is deleted and the table takes index 3. The document then
        // ends in a table, which brings up the spare block that the fresh comparison skips.
        transaction.deleteNode({count - 1});
        transaction.insertNode({count - 1}, docBlocksTable(random, 2, 2));
        done = QStringLiteral("table at the end");
        break;
    }
    state.apply(transaction);
    return done;
}

// The rectangle is in document coordinates. Callers that need a point in the viewport must
// subtract the scroll position themselves.
QRectF docBlocksRect(const EditorView& view, const QTextBlock& block) {
    return const_cast<EditorView&>(view).document()->documentLayout()->blockBoundingRect(block);
}

}  // namespace

class DocumentBlocksViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTheMirrorOverGeneratedDocuments_data() {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed and named in the rows, so a failing row can be run again with the
        // same document and steps.
        for (quint32 seed : {3u, 7u, 11u, 23u, 29u, 42u}) {
            QTest::addRow("seed %u", seed) << seed;
        }
    }
    void keepsTheMirrorOverGeneratedDocuments() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        EditorState state(docBlocksDocument(random));
        state.setSelection(Selection::collapsed(docBlocksRandomTextPosition(random, state.document())));
        EditorView view(state);
        quillory::editor::test::showView(view);
        // Checked before the first step, so that a mismatch from the initial rendering is not
        // blamed on an edit.
        QCOMPARE(mirrorDifference(view), QString());
        QStringList done;
        for (int i = 0; i < 70; ++i) {
            // Collects every step so far, because a failure may depend on the whole sequence and
            // the message should show it.
            done << docBlocksStep(random, view, state);
            const QString difference = mirrorDifference(view);
            QVERIFY2(difference.isEmpty(), qPrintable(done.join(" | ") + QStringLiteral("\n") + difference));
            // Comparing after each step, and not only at the end, ties a leftover format to the
            // step that left it.
            const QString fresh = docBlocksFreshDifference(view);
            QVERIFY2(fresh.isEmpty(), qPrintable(done.join(" | ") + QStringLiteral("\n") + fresh));
        }
        QCOMPARE(view.mirrorViolationCount(), 0);
    }

    void drawsListMarkers_data() {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<bool>("pressable");
        QTest::addColumn<bool>("struck");
        QTest::newRow("bullet") << "bulleted_list: milk" << false << false;
        QTest::newRow("nested bullet") << "bulleted_list: milk\n  bulleted_list: oat" << false << false;
        QTest::newRow("number") << "numbered_list: first" << false << false;
        QTest::newRow("open to-do") << "todo_list{\"checked\":false}: call" << true << false;
        QTest::newRow("done to-do") << "todo_list{\"checked\":true}: call" << true << true;
    }
    void drawsListMarkers() {
        QFETCH(QString, notation);
        QFETCH(bool, pressable);
        QFETCH(bool, struck);
        const Document document = parseSample(notation).document;
        // The nested sample is examined at its child; the others are examined at the top block.
        const Path path = document.nodeAt({0}).childCount() > 0 ? Path{0, 0} : Path{0};
        const Node node = document.nodeAt(path);
        const EditorStyle style;
        DefaultBlockComponent component;
        // The component is called directly, so the marker can be tested without a view or a text
        // layout.
        const BlockDecoration decoration = component.decorate(BlockContext{node, path, style, false});
        QCOMPARE(decoration.hitAreas.size(), pressable ? 1u : 0u);
        const bool strikes = std::any_of(decoration.formats.begin(), decoration.formats.end(),
                                         [](const LayoutFormatRange& range) { return range.format.fontStrikeOut(); });
        QCOMPARE(strikes, struck);
        // The marker is drawn left of the text, inside the indent.
        QVERIFY(decoration.paint);
        // Each level below the top adds one nesting indent to the block's own margin: path {0}
        // adds none, path {0, 0} adds one.
        const double textLeft = decoration.blockFormat.leftMargin() + (path.size() - 1) * style.nestingIndent;
        QImage image(320, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels of the image are read.
            QPainter painter(&image);
            decoration.paint(painter, QRectF(0, 4, 320, 28));
        }
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Every pixel that is not pure white counts as ink, including the faint edges left
                // by smoothing, so even those must stay left of the text.
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    QVERIFY2(x < textLeft, "the marker reaches into the text");
                    ++inked;
                }
            }
        }
        // A marker that draws nothing would pass the position check above, so some ink is required
        // as well.
        QVERIFY(inked > 4);
        if (pressable) {
            QVERIFY(decoration.hitAreas[0].rect.right() <= textLeft);
        }
    }

    void numbersCountAlongSiblings() {
        EditorState state(parseSample("numbered_list{\"number\":3}: a|\n"
                                      "numbered_list: b\n"
                                      "paragraph: x\n"
                                      "numbered_list: c")
                              .document);
        EditorView view(state);
        const auto ordinals = [&] {
            QList<int> out;
            for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
                const QVariant ordinal = block.blockFormat().property(DefaultBlockComponent::listOrdinalProperty);
                // 0 stands for a block without an ordinal, which keeps the list aligned with the
                // blocks.
                out << (ordinal.isValid() ? ordinal.toInt() : 0);
            }
            return out;
        };
        // The explicit 3 starts the run and "b" follows with 4. The paragraph ends the run, so "c"
        // starts again at 1.
        QCOMPARE(ordinals(), (QList<int>{3, 4, 0, 1}));
        Transaction insert(TransactionOrigin::Program);
        insert.insertNode({0}, Node::text(names::numberedList, TextDelta(QStringLiteral("z"))));
        state.apply(insert);
        // "z" now opens the run at 1. "a" still carries its number 3 but is no longer first, so it
        // counts on as 2.
        QCOMPARE(ordinals(), (QList<int>{1, 2, 3, 0, 1}));
        Transaction join(TransactionOrigin::Program);
        // After the insertion the paragraph is at index 3. Removing it joins the two runs, and "c"
        // goes from 1 to 4 although its own node was not touched.
        join.deleteNode({3});
        state.apply(join);
        QCOMPARE(ordinals(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(mirrorDifference(view), QString());
    }

    void pressingTheCheckBoxTogglesChecked_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("read-only") << true;
    }
    void pressingTheCheckBoxTogglesChecked() {
        QFETCH(bool, readOnly);
        EditorState state(parseSample("paragraph: intro|\ntodo_list{\"checked\":false}: buy milk").document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        view.setReadOnlyMode(readOnly);
        // Kept to show that pressing the box in an editable view leaves the selection where it
        // was.
        const std::optional<Selection> before = state.selection();
        const QTextBlock block = view.mirror().blockAt({1});
        const BlockDecoration* decoration = BlockDecorator::installed(block);
        QVERIFY(decoration);
        QCOMPARE(decoration->hitAreas.size(), 1u);
        // The hit area is relative to the block's top left corner, and the block's rectangle to
        // the document. Adding the two and subtracting the scroll offsets gives the viewport point
        // to click.
        const QPointF scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        const QPoint at =
            (docBlocksRect(view, block).topLeft() + decoration->hitAreas[0].rect.center() - scroll).toPoint();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(state.document().nodeAt({1}).attributes().isTrue(names::checked), !readOnly);
        QCOMPARE(mirrorDifference(view), QString());
        if (readOnly) {
            // The press is an ordinary one: it places the caret.
            QVERIFY(!state.canUndo());
            return;
        }
        QCOMPARE(state.selection(), before);
        // Looked up again after the press, because the strike-out belongs to the decoration of the
        // checked state and not to the one read before.
        const BlockDecoration* done = BlockDecorator::installed(view.mirror().blockAt({1}));
        QVERIFY(std::any_of(done->formats.begin(), done->formats.end(),
                            [](const LayoutFormatRange& range) { return range.format.fontStrikeOut(); }));
        // A single undo must clear the check, so the press has to be recorded as one undoable
        // change.
        QVERIFY(state.undo());
        QVERIFY(!state.document().nodeAt({1}).attributes().isTrue(names::checked));
        QCOMPARE(mirrorDifference(view), QString());
    }

    void laysTableCellsSideBySide() {
        QRandomGenerator random(5);
        EditorState state(Document::fromBlocks(
            {Node::paragraph(QStringLiteral("before")), docBlocksTable(random, 3, 2), Node::paragraph(QStringLiteral("after"))}));
        EditorView view(state);
        quillory::editor::test::showView(view);
        const QTextBlock own = view.mirror().blockAt({1});
        // Path {1} is the table node's own block, which lies outside the grid. Cell text is
        // reached with {1, cell, paragraph}.
        QVERIFY(!QTextCursor(own).currentTable());
        QTextTable* table = QTextCursor(view.mirror().blockAt({1, 0, 0})).currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 3);
        for (int row = 0; row < 2; ++row) {
            // Each cell must begin more than 40 units to the right of the one before. Starting
            // from -1, the first cell has to lie beyond 39.
            double previousX = -1;
            const double y = docBlocksRect(view, view.mirror().blockAt({1, row * 3, 0})).y();
            for (int col = 0; col < 3; ++col) {
                const QRectF rect = docBlocksRect(view, view.mirror().blockAt({1, row * 3 + col, 0}));
                QVERIFY2(rect.x() > previousX + 40, qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
                QCOMPARE(rect.y(), y);
                previousX = rect.x();
            }
        }
        // Cell 3 is the first of the second row, since a row has three cells. Its top must lie
        // below the bottom of the cell above it.
        QVERIFY(docBlocksRect(view, view.mirror().blockAt({1, 3, 0})).y() >
                docBlocksRect(view, view.mirror().blockAt({1, 0, 0})).bottom());
        // The table's own block takes no room before the grid.
        QVERIFY(docBlocksRect(view, own).height() < 3);
        QCOMPARE(mirrorDifference(view), QString());
    }

    void leavesRoomForAPicture() {
        EditorState state(parseSample("paragraph: above\nimage{\"url\":\"https://example.org/a.png\"}\nparagraph: below|")
                              .document);
        EditorView view(state);
        quillory::editor::test::showView(view);
        const QTextBlock image = view.mirror().blockAt({1});
        QCOMPARE(image.text(), QString());
        QVERIFY(BlockDecorator::installed(image)->paint);
        // Measured from the top of the picture's block to the top of the next one, so spacing
        // between the blocks counts as well. The block has no text that could account for the
        // height.
        const double room = docBlocksRect(view, view.mirror().blockAt({2})).top() - docBlocksRect(view, image).top();
        QVERIFY2(room >= DefaultBlockComponent::imagePlaceholderHeight, qPrintable(QString::number(room)));
        QCOMPARE(mirrorDifference(view), QString());
    }

    void drawsEveryBlockType() {
        quillory::test::ScopedProductLook look;
        QRandomGenerator random(9);
        // The order matters: the picture is looked up below as block 14, counting top-level blocks
        // from 0. The nested bullet does not count, but a block added before the picture moves it.
        std::vector<Node> blocks = {
            Node::text(names::heading, TextDelta(QStringLiteral("Harbour notes")), {{names::level, 1}}),
            Node::paragraph(QStringLiteral("The ferry leaves at dawn; the market opens an hour later.")),
            Node::text(names::heading, TextDelta(QStringLiteral("Before leaving")), {{names::level, 2}}),
            Node::create(names::bulletedList, {}, TextDelta(QStringLiteral("Pack the charts")),
                         {Node::text(names::bulletedList, TextDelta(QStringLiteral("the old tide table too")))}),
            Node::text(names::bulletedList, TextDelta(QStringLiteral("Return the keys"))),
            Node::text(names::numberedList, TextDelta(QStringLiteral("Check the weather"))),
            Node::text(names::numberedList, TextDelta(QStringLiteral("Call the harbour master"))),
            Node::text(names::todoList, TextDelta(QStringLiteral("Buy rope")), {{names::checked, true}}),
            Node::text(names::todoList, TextDelta(QStringLiteral("Mend the sail")), {{names::checked, false}}),
            Node::text(names::quote, TextDelta(QStringLiteral("A calm sea never made a skilled sailor."))),
            Node::text(names::code, TextDelta(QStringLiteral("depart(at: \"05:40\")\nsignal(\"ready\")"))),
            Node::create(names::divider),
            Node::text(names::heading, TextDelta(QStringLiteral("Tides")), {{names::level, 3}}),
            docBlocksTable(random, 3, 3),
            Node::create(names::image, {{names::url, "https://example.org/harbour.png"}}),
            Node::text(names::heading, TextDelta(QStringLiteral("Smaller headings")), {{names::level, 4}}),
            Node::text(names::heading, TextDelta(QStringLiteral("Level five")), {{names::level, 5}}),
            Node::text(names::heading, TextDelta(QStringLiteral("Level six")), {{names::level, 6}}),
            Node::paragraph(QStringLiteral("End of the notes.")),
        };
        EditorState state(Document::fromBlocks(blocks));
        QWidget page;
        page.setAutoFillBackground(true);
        page.setBackgroundRole(QPalette::Base);
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout hands the view to the page, which deletes it on leaving the test. The state
        // is declared before the page and so outlives the view that refers to it.
        auto* view = new EditorView(state);
        layout->addWidget(view);
        quillory::editor::test::showView(page, QSize(760, 600));
        // The page is shown at its final width first, because the width decides how lines wrap and
        // thus the height read here. The height is then fitted to the document with 8 pixels to
        // spare.
        page.resize(760, qRound(view->document()->size().height()) + 8);
        QCoreApplication::processEvents();
        // A scroll range of zero means that the whole document fits, so the grabbed picture cuts
        // nothing off.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        const QTextBlock picture = view->mirror().blockAt({14});
        QVERIFY(BlockDecorator::installed(picture) && BlockDecorator::installed(picture)->paint);
        QVERIFY(page.grab().save(quillory::test::screenshotPath(QStringLiteral("editor/document-every-block.png"))));
        QCOMPARE(mirrorDifference(*view), QString());
    }
};

QUILLORY_TEST_CLASS(DocumentBlocksViewTest)

#include "document_blocks_view_test.moc"
