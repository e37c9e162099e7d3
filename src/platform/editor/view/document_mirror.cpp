/*
 * Keeps a QTextDocument in step with the editor's Document, one text block per node, parents
 * before their children. blockCounts_ holds the blocks of each top-level node and firstBlocks_
 * their running sums; paths, block numbers and positions are converted through them. render builds
 * everything anew, while apply replays a transaction's operations, patching text in place and
 * inserting or removing whole top-level nodes for changes of structure. Both work inside a
 * MirrorGuard scope, by which the contentsChange watcher tells them from outside edits. After a
 * table that ends the document Qt keeps a spare block that belongs to no node.
 */
#include "platform/editor/view/document_mirror.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/block_decorator.h"
#include "platform/editor/view/default_block_component.h"
#include "platform/editor/view/mirror_guard.h"
#include "platform/editor/view/mirror_properties.h"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace quillory::editor {
namespace {

// One block for the node and one for each descendant.
int mirrorBlockCount(const Node& node) {
    int count = 1;
    node.children().forEach([&](const Node& child) { count += mirrorBlockCount(child); });
    return count;
}

// The node's block number inside its top-level node's blocks.
int mirrorIndexInTop(const Node& top, const Path& relative) {
    // A parent's own block comes first, then the whole subtrees of the children before the wanted
    // one. If the top node's children take 1 and 3 blocks, the path {1} gives 1 + 1 = 2; an empty
    // path gives 0.
    int index = 0;
    Node node = top;
    for (const int childIndex : relative) {
        index += 1;
        for (int i = 0; i < childIndex; ++i) {
            index += mirrorBlockCount(node.child(i));
        }
        node = node.child(childIndex);
    }
    return index;
}

// The relative path of the index-th block inside a top-level node.
Path mirrorRelativePath(const Node& top, int index) {
    // The inverse of mirrorIndexInTop. Each pass takes off one for the parent's block, then whole
    // children until the index falls inside one. With children of 1 and 3 blocks, index 3 becomes
    // 2, then 1 behind the first child, so child 1 is entered; there 1 becomes 0, which is its
    // first child: {1, 0}.
    Path relative;
    Node node = top;
    while (index > 0) {
        index -= 1;
        int child = 0;
        for (; child < node.childCount(); ++child) {
            const int count = mirrorBlockCount(node.child(child));
            if (index < count) {
                break;
            }
            index -= count;
        }
        // An index behind the node's last block ends with the path reached so far.
        if (child >= node.childCount()) {
            return relative;
        }
        relative.append(child);
        node = node.child(child);
    }
    return relative;
}

// length() counts the block's separator, so this is the position after the last character and
// before the separator.
int blockEnd(const QTextBlock& block) { return block.position() + block.length() - 1; }

bool mirrorInTable(const QTextBlock& block) { return block.isValid() && QTextCursor(block).currentTable() != nullptr; }

// The -1 for a missing or non-integer value matches no row, column or size, so mirrorTableGrid
// turns such a table down.
int mirrorIntAttribute(const Node& node, const QString& key) {
    const json::Json& value = node.attributes().value(key);
    return value.is_number_integer() ? value.get<int>() : -1;
}

// Tables at the top level are laid out as a grid when their cells come row
// by row and fill it; any other shape keeps one block after another.
std::optional<QSize> mirrorTableGrid(const Node& node) {
    if (node.type() != names::table) {
        return std::nullopt;
    }
    const int cols = mirrorIntAttribute(node, names::colsLen);
    const int rows = mirrorIntAttribute(node, names::rowsLen);
    if (cols <= 0 || rows <= 0 || cols * rows != node.childCount()) {
        return std::nullopt;
    }
    // The cells must be stored in reading order: with 3 columns, child 4 has to name row 1 and
    // column 1. insertGridTable relies on this when it fills the cells by counting.
    for (int i = 0; i < node.childCount(); ++i) {
        const Node& cell = node.child(i);
        if (cell.type() != names::tableCell || mirrorIntAttribute(cell, names::rowPosition) != i / cols ||
            mirrorIntAttribute(cell, names::colPosition) != i % cols) {
            return std::nullopt;
        }
    }
    // Width carries the columns and height the rows.
    return QSize(cols, rows);
}

}  // namespace

DocumentMirror::DocumentMirror(QTextDocument& document, BlockDecorator& decorator, MirrorGuard& guard)
    : document_(document), decorator_(decorator), guard_(guard), model_(Document::fromBlocks({})) {
    // The lambda holds this, so the destructor has to cut the connection when the mirror goes
    // before the document. With the document as context, Qt cuts it when the document goes first.
    watch_ = QObject::connect(&document_, &QTextDocument::contentsChange, &document_,
                              [this](int position, int removed, int added) {
                                  checkOutsideChange(position, removed, added);
                              });
}

DocumentMirror::~DocumentMirror() { QObject::disconnect(watch_); }

// Changes made inside a guard scope pass. Others are reported unless they keep the length and the
// touched blocks still read as the model says; a change of formats alone is therefore not
// reported.
void DocumentMirror::checkOutsideChange(int position, int removed, int added) {
    if (guard_.allowed()) {
        return;
    }
    // A pre-edit or a layout refresh reports the block without changing it.
    if (removed != added || !blocksMatchModel(position, added)) {
        guard_.reportViolation(position, removed, added);
    }
}

bool DocumentMirror::blocksMatchModel(int position, int length) const {
    for (QTextBlock block = document_.findBlock(position); block.isValid() && block.position() <= position + length;
         block = block.next()) {
        const std::optional<Path> path = pathOf(block);
        // A block without a node, such as the spare one, is expected to be empty.
        const QString expected = path ? model_.nodeAt(*path).plainText() : QString();
        if (mirror_properties::fromMirrorText(block.text()) != expected) {
            return false;
        }
    }
    return true;
}

void DocumentMirror::render(const Document& document) {
    MirrorGuard::Scope scope(guard_);
    model_ = document;
    document_.clear();
    blockCounts_.clear();
    // With no nodes the sums still need their closing entry 0: insertTopLevel reads it as the
    // place for the first node and insertBlocks as the number of blocks present.
    firstBlocks_.assign(1, 0);
    // Qt holds its contentsChange signal back until endEditBlock. The guard scope was opened
    // earlier and closes later, so the signal still arrives while changes are allowed.
    QTextCursor editBlock(&document_);
    editBlock.beginEditBlock();
    // clear() gives the document a fresh root frame without the margins.
    setPageMargins(pageMargins_);
    insertTopLevel(0, model_.blockCount());
    tidySpareBlock();
    editBlock.endEditBlock();
}

void DocumentMirror::apply(const AppliedTransaction& applied) {
    MirrorGuard::Scope scope(guard_);
    QTextCursor editBlock(&document_);
    editBlock.beginEditBlock();
    // Each operation patches the document as the earlier ones left it.
    Node root = applied.before.root();
    bool structural = false;
    for (const Operation& operation : applied.transaction.operations) {
        OperationResult step = applyOperation(root, operation);
        if (!step.changed) {
            continue;
        }
        root = std::move(step.root);
        // patch reads the nodes from model_, so the model must hold the operation's result first.
        // blockCounts_ and firstBlocks_ still describe the document before it, and patch brings
        // them up to date.
        model_ = Document(root);
        patch(operation);
        // An attribute change counts as structural too, because a changed "number" moves the
        // numbers of the items after it.
        structural = structural || !(std::holds_alternative<EditText>(operation) ||
                                     std::holds_alternative<FormatText>(operation));
    }
    model_ = applied.after;
    if (structural) {
        tidySpareBlock();
        renumberLists();
    }
    editBlock.endEditBlock();
}

void DocumentMirror::renumberLists() {
    // Numbers count along siblings, so an insert, a removal or a changed
    // type moves the numbers of items the patch itself did not touch.
    if (&decorator_.componentFor(names::numberedList) != &decorator_.defaultComponent()) {
        return;
    }
    const std::function<void(const Node&, const Path&)> visit = [&](const Node& parent, const Path& parentPath) {
        int ordinal = 0;
        for (int i = 0; i < parent.childCount(); ++i) {
            const Node& child = parent.child(i);
            const Path path = paths::child(parentPath, i);
            if (child.type() == names::numberedList) {
                // numberedListOrdinal walks back through the run, so it is called for the first
                // item of a run and the rest count on from there.
                ordinal = i > 0 && parent.child(i - 1).type() == names::numberedList ? ordinal + 1
                                                                                     : numberedListOrdinal(parent, i);
                const QTextBlock block = blockAt(path);
                // Items that already show the right number are left alone. A block without the
                // property gives an invalid QVariant, which differs from a number, so it is drawn
                // again.
                if (block.isValid() &&
                    block.blockFormat().property(DefaultBlockComponent::listOrdinalProperty) != QVariant(ordinal)) {
                    refreshBlock(block, true);
                }
            }
            if (child.childCount() > 0) {
                visit(child, path);
            }
        }
    };
    visit(model_.root(), Path{});
}

// Picks the smallest change that covers the operation: text and run formats inside the block,
// attributes as a refresh of one block, top-level inserts and deletes on their own blocks, and the
// rest by rebuilding the top-level node.
void DocumentMirror::patch(const Operation& operation) {
    const Path& path = operationPath(operation);
    if (const auto* edit = std::get_if<EditText>(&operation)) {
        patchText(path, edit->offset, edit->removeLength, edit->insert);
        return;
    }
    if (const auto* format = std::get_if<FormatText>(&operation)) {
        patchFormat(path, format->offset, format->length);
        return;
    }
    if (path.isEmpty()) {
        return;  // the page's own attributes are not drawn
    }
    if (std::holds_alternative<UpdateAttributes>(operation)) {
        // A table's or a cell's attributes decide its grid: laid out anew.
        if (path.size() > 2 || model_.root().child(path.first()).type() != names::table) {
            refreshBlockAt(path, false);
            return;
        }
    }
    if (path.size() == 1) {
        if (const auto* insert = std::get_if<InsertNodes>(&operation)) {
            insertTopLevel(path.first(), static_cast<int>(insert->nodes.size()));
            return;
        }
        if (const auto* remove = std::get_if<DeleteNodes>(&operation)) {
            removeTopLevel(path.first(), remove->count);
            return;
        }
    }
    // A replaced node or a change below a top-level node: that node anew.
    const int top = path.first();
    // The old node's size comes from blockCounts_, not from the model, so its blocks go even if
    // the new node needs more or fewer. The two calls belong together: between them model_ has one
    // node more than blockCounts_, and block numbers behind it map to the wrong paths.
    removeTopLevel(top, 1);
    insertTopLevel(top, 1);
}

void DocumentMirror::patchText(const Path& path, int offset, int removeLength, const TextDelta& insert) {
    const QTextBlock block = blockAt(path);
    const Node node = model_.nodeAt(path);
    QTextCursor cursor(&document_);
    // Offsets are added straight to the block's position, here and in patchFormat. That holds as
    // long as toMirrorText keeps the length of the text.
    cursor.setPosition(block.position() + offset);
    cursor.setPosition(block.position() + offset + removeLength, QTextCursor::KeepAnchor);
    // insertText replaces the selection, so a replacement needs no separate removal. An empty
    // insert has no runs to do that and must remove the selection itself.
    if (insert.isEmpty()) {
        cursor.removeSelectedText();
    } else {
        insertRuns(cursor, node, insert);
    }
    // Formats over the whole block span the text's length and the placeholder needs an empty text,
    // so both have to follow the edit.
    refreshBlock(block, false);
}

// Goes through the runs as they are after the change and sets the part of each that lies in the
// range. With runs of 5 and 10 characters, an offset of 3 and a length of 4, it sets 3 to 5 and
// then 5 to 7.
void DocumentMirror::patchFormat(const Path& path, int offset, int length) {
    const QTextBlock block = blockAt(path);
    const Node node = model_.nodeAt(path);
    QTextCursor cursor(&document_);
    int runStart = 0;
    for (const TextRun& run : node.delta().runs()) {
        const int runEnd = runStart + static_cast<int>(run.text.size());
        const int from = std::max(runStart, offset);
        const int to = std::min(runEnd, offset + length);
        if (from < to) {
            cursor.setPosition(block.position() + from);
            cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
            // The format is set, not merged: merging would keep the properties of an attribute
            // that was taken away.
            cursor.setCharFormat(decorator_.characterFormat(node, run.attributes));
        }
        runStart = runEnd;
    }
    refreshBlock(block, false);
}

// Lists the nodes in the order of the blocks, so an item's index plus the first block's number is
// the number of its block.
std::vector<DocumentMirror::Item> DocumentMirror::itemsOf(int firstIndex, int count) const {
    std::vector<Item> items;
    const std::function<void(const Node&, const Path&, int)> collect = [&](const Node& node, const Path& path,
                                                                          int depth) {
        items.push_back(Item{node, path, depth});
        for (int i = 0; i < node.childCount(); ++i) {
            collect(node.child(i), paths::child(path, i), depth + 1);
        }
    };
    for (int index = firstIndex; index < firstIndex + count; ++index) {
        collect(model_.root().child(index), Path{index}, 0);
    }
    return items;
}

// The nodes must already be in model_ at index and not yet in blockCounts_. The counts change
// after insertBlocks, because that reads the last entry of firstBlocks_ as the number of blocks
// before the insert.
void DocumentMirror::insertTopLevel(int index, int count) {
    if (count <= 0) {
        return;
    }
    const std::vector<Item> items = itemsOf(index, count);
    std::vector<int> counts;
    counts.reserve(static_cast<std::size_t>(count));
    for (int i = index; i < index + count; ++i) {
        counts.push_back(mirrorBlockCount(model_.root().child(i)));
    }
    const int at = firstBlocks_[static_cast<std::size_t>(index)];
    insertBlocks(at, items);
    blockCounts_.insert(blockCounts_.begin() + index, counts.begin(), counts.end());
    recomputeFirstBlocks(index);
    refreshNeighbours(at - 1, at + static_cast<int>(items.size()));
}

// What to remove is read from the old sums, since the model may have lost the nodes already. The
// sums are brought up to date before the neighbours are refreshed, because refreshBlock finds a
// block's node through them.
void DocumentMirror::removeTopLevel(int index, int count) {
    const int first = firstBlocks_[static_cast<std::size_t>(index)];
    const int blocks = firstBlocks_[static_cast<std::size_t>(index + count)] - first;
    removeBlocks(first, blocks);
    blockCounts_.erase(blockCounts_.begin() + index, blockCounts_.begin() + index + count);
    recomputeFirstBlocks(index);
    refreshNeighbours(first - 1, first);
}

void DocumentMirror::tidySpareBlock() {
    // The spare block after a final table may be a node's emptied block: it
    // draws nothing of it.
    if (!blockCounts_.empty() && document_.blockCount() > firstBlocks_.back() &&
        mirrorInTable(document_.findBlockByNumber(firstBlocks_.back() - 1))) {
        document_.lastBlock().setUserData(nullptr);
    }
}

void DocumentMirror::refreshNeighbours(int before, int after) {
    // A split or a join may hand a neighbour's format and decoration to the
    // block next to it; both neighbours are set from their nodes again.
    for (const int number : {before, after}) {
        // The numbers may lie outside the document: -1 in front of the first block, or the block
        // count behind the last.
        if (number >= 0 && number < document_.blockCount()) {
            refreshBlock(document_.findBlockByNumber(number), false);
        }
    }
}

// Works out formats and decorations first, then inserts the blocks, and installs the decorations
// at the end, when no later split can move them to another block.
void DocumentMirror::insertBlocks(int blockNumber, const std::vector<Item>& items) {
    if (items.empty()) {
        return;
    }
    std::vector<QTextBlockFormat> formats;
    std::vector<QTextCharFormat> charFormats;
    std::vector<BlockDecoration> decorations;
    formats.reserve(items.size());
    charFormats.reserve(items.size());
    decorations.reserve(items.size());
    bool inGrid = false;
    int gridEnd = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Whether a node is a grid is decided at depth 0 and holds for all its descendants. A
        // table nested deeper is laid out as plain blocks.
        if (item.depth == 0) {
            inGrid = mirrorTableGrid(item.node).has_value();
            gridEnd = static_cast<int>(i) + mirrorBlockCount(item.node);
        }
        const bool gridPart = inGrid && static_cast<int>(i) < gridEnd;
        decorations.push_back(decorator_.decorationFor(item.node, item.path, caretPath_ == item.path));
        formats.push_back(formatFor(decorations.back(), item.node, item.path, gridPart));
        charFormats.push_back(charFormatFor(item.node, gridPart && item.depth <= 1));
    }
    // Runs of plain blocks, and each grid table on its own.
    int number = blockNumber;
    // Counts the blocks that belong to nodes, which can be one less than Qt's own count. It grows
    // along with number, so the two stay equal while inserting at the end.
    int present = firstBlocks_.back();
    std::size_t from = 0;
    while (from < items.size()) {
        std::size_t to = from + 1;
        if (const std::optional<QSize> grid = mirrorTableGrid(items[from].node); grid && items[from].depth == 0) {
            to = from + static_cast<std::size_t>(mirrorBlockCount(items[from].node));
            insertGridTable(number, present, *grid, items, formats, charFormats, from, to);
        } else {
            while (to < items.size() && !(items[to].depth == 0 && mirrorTableGrid(items[to].node))) {
                ++to;
            }
            insertPlainBlocks(number, present, items, formats, charFormats, from, to);
        }
        number += static_cast<int>(to - from);
        present += static_cast<int>(to - from);
        from = to;
    }
    QTextBlock block = document_.findBlockByNumber(blockNumber);
    // next() goes through a table's cells and out behind the frame in document order, which is the
    // order of the items.
    for (std::size_t i = 0; i < items.size() && block.isValid(); ++i, block = block.next()) {
        decorator_.install(block, std::move(decorations[i]), false);
    }
}

void DocumentMirror::insertPlainBlocks(int blockNumber, int present, const std::vector<Item>& items,
                                       const std::vector<QTextBlockFormat>& formats,
                                       const std::vector<QTextCharFormat>& charFormats, std::size_t from,
                                       std::size_t to) {
    QTextCursor cursor(&document_);
    const QTextBlock at = document_.findBlockByNumber(blockNumber);
    // A valid block at the number where the nodes' blocks end is one that no node owns, so it can
    // be filled instead of split.
    const bool spare = at.isValid() && blockNumber == present;
    if (spare || (blockNumber > 0 && !mirrorInTable(document_.findBlockByNumber(blockNumber - 1)))) {
        std::size_t i = from;
        if (spare) {
            // The empty document's one block, or the one Qt keeps after a
            // table that ends the document, takes the first item.
            cursor.setPosition(at.position());
            cursor.setBlockFormat(formats[i]);
            cursor.setBlockCharFormat(charFormats[i]);
            insertRuns(cursor, items[i].node, items[i].node.delta());
            ++i;
        } else {
            // From the end of the block before, insertBlock opens new blocks without moving any
            // text.
            cursor.setPosition(blockEnd(document_.findBlockByNumber(blockNumber - 1)));
        }
        for (; i < to; ++i) {
            cursor.insertBlock(formats[i], charFormats[i]);
            insertRuns(cursor, items[i].node, items[i].node.delta());
        }
        return;
    }
    // In front of the block at blockNumber (the document's first, or the
    // one after a table): its content moves behind the new blocks.
    const QTextBlockFormat following = at.blockFormat();
    const QTextCharFormat followingChar = at.charFormat();
    cursor.setPosition(at.position());
    for (std::size_t i = from; i < to; ++i) {
        insertRuns(cursor, items[i].node, items[i].node.delta());
        // The text goes in before the split, so the split carries the next block's format, and the
        // last one gives the old block its own back. For A and B in front of X: A's text, a split
        // with B's format, B's text, a split with X's.
        cursor.insertBlock(i + 1 < to ? formats[i + 1] : following, i + 1 < to ? charFormats[i + 1] : followingChar);
    }
    // insertBlock formats the block behind the split, so the first new block still carries the old
    // block's formats until they are set here.
    QTextCursor first(document_.findBlockByNumber(blockNumber));
    first.setBlockFormat(formats[from]);
    first.setBlockCharFormat(charFormats[from]);
}

void DocumentMirror::insertGridTable(int blockNumber, int present, const QSize& grid, const std::vector<Item>& items,
                                     const std::vector<QTextBlockFormat>& formats,
                                     const std::vector<QTextCharFormat>& charFormats, std::size_t from,
                                     std::size_t to) {
    // The table's own block stays before the frame; Qt keeps a block after
    // a frame, which is the next node's block or, at the document's end, a
    // spare one that stands for nothing.
    QTextCursor cursor(&document_);
    const QTextBlock at = document_.findBlockByNumber(blockNumber);
    QTextTable* table = nullptr;
    if (at.isValid() && blockNumber < present) {
        // Qt splits the following block: the front part becomes the table's
        // block, and the part behind the frame loses its formats.
        const QTextBlockFormat following = at.blockFormat();
        const QTextCharFormat followingChar = at.charFormat();
        cursor.setPosition(at.position());
        table = cursor.insertTable(grid.height(), grid.width(), tableFormat(grid.width()));
        QTextCursor behind(&document_);
        // lastPosition() is the last place inside the table; one further is the start of the block
        // behind the frame.
        behind.setPosition(table->lastPosition() + 1);
        behind.setBlockFormat(following);
        behind.setBlockCharFormat(followingChar);
        QTextCursor own(document_.findBlockByNumber(blockNumber));
        own.setBlockFormat(formats[from]);
        own.setBlockCharFormat(charFormats[from]);
    } else {
        // At the document's end the table's own block goes in as a plain block, and the frame is
        // opened at its end.
        insertPlainBlocks(blockNumber, present, items, formats, charFormats, from, from + 1);
        cursor.setPosition(blockEnd(document_.findBlockByNumber(blockNumber)));
        table = cursor.insertTable(grid.height(), grid.width(), tableFormat(grid.width()));
    }
    const EditorStyle& style = decorator_.style();
    std::size_t i = from + 1;
    // cellIndex counts the cells row by row, while i runs over the items, so a cell's nested
    // blocks move i alone. With 2 columns, cell 3 is row 1, column 1. Items deeper than the cell
    // belong to it; the next one at the cell's depth starts the next cell.
    for (int cellIndex = 0; cellIndex < grid.width() * grid.height() && i < to; ++cellIndex) {
        QTextTableCell cell = table->cellAt(cellIndex / grid.width(), cellIndex % grid.width());
        if (cellIndex < grid.width()) {
            QTextTableCellFormat header = cell.format().toTableCellFormat();
            header.setBackground(style.codeBackground);
            cell.setFormat(header);
        }
        // The cell's first block keeps its character format: it holds the
        // cell's own format.
        QTextCursor inCell = cell.firstCursorPosition();
        inCell.setBlockFormat(formats[i]);
        insertRuns(inCell, items[i].node, items[i].node.delta());
        const int depth = items[i].depth;
        for (++i; i < to && items[i].depth > depth; ++i) {
            inCell.insertBlock(formats[i], charFormats[i]);
            insertRuns(inCell, items[i].node, items[i].node.delta());
        }
    }
}

QTextTableFormat DocumentMirror::tableFormat(int columns) const {
    const EditorStyle& style = decorator_.style();
    QColor border = style.placeholderColor;
    border.setAlphaF(0.55f);
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(border);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(std::round(style.fontPixelSize * 0.45));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The columns share the width equally: 4 columns get 25 percent each.
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    format.setLeftMargin(style.paragraphInsets.left());
    format.setRightMargin(style.paragraphInsets.right());
    format.setTopMargin(style.paragraphInsets.top() + 4);
    format.setBottomMargin(style.paragraphInsets.bottom() + 4);
    return format;
}

QTextBlockFormat DocumentMirror::formatFor(const BlockDecoration& decoration, const Node& node, const Path& path,
                                           bool inGrid) const {
    const int depth = static_cast<int>(path.size()) - 1;
    QTextBlockFormat format = decorator_.blockFormat(decoration, node, depth);
    // This room depends on the node in front, so putting in or taking out a table changes the
    // format of the block behind it. insertTopLevel and removeTopLevel cover that with
    // refreshNeighbours.
    if (depth == 0 && node.textLength() == 0 && path.first() > 0 &&
        mirrorTableGrid(model_.root().child(path.first() - 1))) {
        // Qt lays an empty block right after a table one line too high, over
        // the table's end (the view draws it a line lower): it takes one line
        // more room below.
        format.setBottomMargin(format.bottomMargin() + QFontMetricsF(decorator_.style().font()).height());
    }
    if (inGrid && depth > 0) {
        // A cell's content starts at the cell's edge, not nested twice.
        const double nested = std::min(depth, 2) * decorator_.style().nestingIndent;
        format.setLeftMargin(std::max(0.0, format.leftMargin() - nested));
        format.setBottomMargin(std::min(format.bottomMargin(), 4.0));
    }
    return format;
}

QTextCharFormat DocumentMirror::charFormatFor(const Node& node, bool gridStructure) const {
    QTextCharFormat format = decorator_.blockCharFormat();
    // A table or cell block that can hold text itself keeps the normal size, or its text line
    // would shrink as well.
    if (gridStructure && !node.hasDelta()) {
        // The table's and the cells' own empty blocks take no room.
        format.setProperty(QTextFormat::FontPixelSize, 1);
    }
    return format;
}

bool DocumentMirror::inGridTable(const Path& path) const {
    if (path.size() < 2 || path.first() >= model_.blockCount()) {
        return false;
    }
    return mirrorTableGrid(model_.root().child(path.first())).has_value();
}

// Works in two steps: tables with their frames, then what is left as one range of plain blocks.
// The three ways to cut that range differ in which separator goes, so that the blocks on either
// side stay apart.
void DocumentMirror::removeBlocks(int firstBlock, int count) {
    if (count <= 0) {
        return;
    }
    // Tables go first, frame and all: removing across a frame's edge would
    // join the blocks around it. Qt takes the block before the frame with
    // it, unless the frame ends the document.
    std::vector<QTextTable*> tables;
    // The tables are collected before any is removed, because removing one would invalidate the
    // blocks being walked. All blocks of a table report the same one, hence the check for
    // duplicates.
    QTextBlock block = document_.findBlockByNumber(firstBlock);
    for (int i = 0; i < count && block.isValid(); ++i, block = block.next()) {
        if (QTextTable* table = QTextCursor(block).currentTable();
            table && std::find(tables.begin(), tables.end(), table) == tables.end()) {
            tables.push_back(table);
        }
    }
    const int before = document_.blockCount();
    // A table that ends the document leaves the spare block behind it, which
    // then goes like a node's block.
    const QTextBlock lastBlock = document_.lastBlock();
    // True when the document ends in a block no node owns, directly behind the last of these
    // tables. It is worked out before the rows go, because the tables cannot be asked for
    // positions afterwards.
    const bool spareLeft = !tables.empty() && lastBlock.blockNumber() >= firstBlocks_.back() &&
                           document_.findBlock(tables.back()->lastPosition() + 1) == lastBlock;
    for (QTextTable* table : tables) {
        table->removeRows(0, table->rows());
    }
    // How many blocks Qt takes with a table depends on what surrounds it, so the number is
    // measured from the block count.
    count -= before - document_.blockCount();
    if (spareLeft) {
        count += 1;
    }
    if (count <= 0) {
        return;
    }
    const int total = document_.blockCount();
    QTextCursor cursor(&document_);
    // A QTextDocument keeps at least one block, so removing all of them empties that block and
    // strips its formats and decoration. insertPlainBlocks later fills it as a spare one.
    if (count >= total) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(decorator_.blockCharFormat());
        document_.firstBlock().setUserData(nullptr);
        return;
    }
    const QTextBlock first = document_.findBlockByNumber(firstBlock);
    const QTextBlock last = document_.findBlockByNumber(firstBlock + count - 1);
    if (firstBlock > 0 && mirrorInTable(first.previous())) {
        // Behind a table: the frame's end stays, and so does one block after
        // it (the next node's, or an empty spare at the document's end).
        cursor.setPosition(first.position());
        cursor.setPosition(last.next().isValid() ? last.next().position() : blockEnd(last), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    if (firstBlock > 0) {
        // The selection runs from the end of the block before to the end of the last one, so it
        // takes the separators in front of the removed blocks. Removing B from A, B, C leaves A
        // and C with their own text.
        cursor.setPosition(blockEnd(first.previous()));
        cursor.setPosition(blockEnd(last), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    cursor.setPosition(0);
    // The first block has no separator in front, so the one behind the last removed block goes
    // instead. next() is valid here because count is below the total.
    cursor.setPosition(last.next().position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void DocumentMirror::insertRuns(QTextCursor& cursor, const Node& node, const TextDelta& delta) {
    // The first insertText replaces whatever the cursor has selected, and the following runs go in
    // behind it, each with its own format.
    for (const TextRun& run : delta.runs()) {
        cursor.insertText(mirror_properties::toMirrorText(run.text), decorator_.characterFormat(node, run.attributes));
    }
}

// Sets a block's format, its separator's format and its decoration from its node. The node is
// found through firstBlocks_, so the sums must match the document when this is called. A block
// without a node is left as it is.
void DocumentMirror::refreshBlock(const QTextBlock& block, bool relayout) {
    const std::optional<Path> path = pathOf(block);
    if (!path) {
        return;
    }
    const Node node = model_.nodeAt(*path);
    BlockDecoration decoration = decorator_.decorationFor(node, *path, caretPath_ == *path);
    const int depth = static_cast<int>(path->size()) - 1;
    const bool inGrid = depth == 0 ? mirrorTableGrid(node).has_value() : inGridTable(*path);
    const QTextBlockFormat format = formatFor(decoration, node, *path, inGrid);
    // Setting a format makes Qt report a change and lay the block out even when nothing differs,
    // so equal formats are skipped.
    if (block.blockFormat() != format) {
        QTextCursor(block).setBlockFormat(format);
    }
    // Joins and splits hand blocks each other's empty-line formats.
    // A grid cell's first block keeps its character format: the cell's own.
    if (const QTextCharFormat charFormat = charFormatFor(node, inGrid && depth <= 1);
        !(inGrid && node.type() == names::tableCell) && block.charFormat() != charFormat) {
        QTextCursor(block).setBlockCharFormat(charFormat);
    }
    decorator_.install(block, std::move(decoration), relayout);
}

void DocumentMirror::refreshBlockAt(const Path& path, bool relayout) {
    const QTextBlock block = blockAt(path);
    if (block.isValid()) {
        refreshBlock(block, relayout);
    }
}

void DocumentMirror::recomputeFirstBlocks(int from) {
    firstBlocks_.resize(blockCounts_.size() + 1);
    // Entries up to from are still right, and the sums are carried on from there. Counts of 1, 3
    // and 1 give 0, 1, 4, 5, where the last entry is the total.
    for (std::size_t i = static_cast<std::size_t>(from); i < blockCounts_.size(); ++i) {
        firstBlocks_[i + 1] = firstBlocks_[i] + blockCounts_[i];
    }
}

void DocumentMirror::refreshAt(const Path& path) {
    MirrorGuard::Scope scope(guard_);
    // The text does not change here, so the layout has to be told to take up the new decoration.
    refreshBlockAt(path, true);
}

void DocumentMirror::setCaretPath(const std::optional<Path>& path) {
    if (path == caretPath_) {
        return;
    }
    MirrorGuard::Scope scope(guard_);
    // caretPath_ must change before the refresh, because refreshBlock compares it with the block's
    // path: the block that was left loses its placeholder and the one entered gains it. The old
    // path may name a node that is gone, hence the check below.
    const std::optional<Path> previous = std::exchange(caretPath_, path);
    for (const std::optional<Path>& changed : {previous, caretPath_}) {
        if (changed && model_.contains(*changed)) {
            refreshBlockAt(*changed, true);
        }
    }
}

void DocumentMirror::redecorate(quint64 nodeKey, const QString& nodeType) {
    MirrorGuard::Scope scope(guard_);
    // Rare (a component's setting changed), so a walk is fine here.
    model_.walk([&](const Node& node, const Path& path) {
        // A key selects one node and the type is then ignored. With key 0 the type selects, and an
        // empty type selects all nodes.
        const bool wanted = nodeKey != 0 ? node.key() == nodeKey : nodeType.isEmpty() || node.type() == nodeType;
        if (wanted) {
            refreshBlockAt(path, true);
        }
        return nodeKey == 0 || !wanted;
    });
}

void DocumentMirror::redecorateAt(const Path& path) {
    if (!model_.contains(path)) return;
    MirrorGuard::Scope scope(guard_);
    refreshBlockAt(path, true);
}

void DocumentMirror::setPageMargins(const QMarginsF& margins) {
    MirrorGuard::Scope scope(guard_);
    // Kept because render has to set them again after clearing the document.
    pageMargins_ = margins;
    QTextFrame* root = document_.rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // A new format on the root frame makes Qt lay out the whole document, so unchanged margins
    // stop here.
    if (format.leftMargin() == margins.left() && format.rightMargin() == margins.right() &&
        format.topMargin() == margins.top() && format.bottomMargin() == margins.bottom() && format.border() == 0) {
        return;
    }
    // setMargin writes all four sides, so it has to come before the single ones.
    format.setMargin(0);
    format.setBorder(0);
    format.setPadding(0);
    format.setLeftMargin(margins.left());
    format.setRightMargin(margins.right());
    format.setTopMargin(margins.top());
    format.setBottomMargin(margins.bottom());
    root->setFrameFormat(format);
}

QTextBlock DocumentMirror::firstBlockOf(int topLevelIndex) const {
    if (topLevelIndex < 0 || topLevelIndex >= topLevelCount()) {
        return {};
    }
    return document_.findBlockByNumber(firstBlocks_[static_cast<std::size_t>(topLevelIndex)]);
}

QTextBlock DocumentMirror::lastBlockOf(int topLevelIndex) const {
    if (topLevelIndex < 0 || topLevelIndex >= topLevelCount()) {
        return {};
    }
    // One before the next node's first block; the closing total in firstBlocks_ makes this work
    // for the last node too.
    return document_.findBlockByNumber(firstBlocks_[static_cast<std::size_t>(topLevelIndex) + 1] - 1);
}

int DocumentMirror::topLevelIndexOf(const QTextBlock& block) const {
    if (!block.isValid() || blockCounts_.empty()) {
        return -1;
    }
    const int number = block.blockNumber();
    // upper_bound finds the first start behind number, and the node before it owns the block. With
    // starts 0, 1, 4 and the total 5, block 3 finds 4 and gives index 1. The spare block 5 gives
    // index 3, which is no node, so the result is -1.
    const auto it = std::upper_bound(firstBlocks_.begin(), firstBlocks_.end(), number);
    const int index = static_cast<int>(it - firstBlocks_.begin()) - 1;
    return index >= 0 && index < topLevelCount() ? index : -1;
}

QTextBlock DocumentMirror::blockAt(const Path& path) const {
    if (path.isEmpty() || path.first() < 0 || path.first() >= topLevelCount()) {
        return {};
    }
    const Node top = model_.root().child(path.first());
    // The path is checked first because mirrorIndexInTop follows it without looking whether the
    // children exist.
    if (path.size() > 1 && !top.at(path.mid(1)).isValid()) {
        return {};
    }
    return document_.findBlockByNumber(firstBlocks_[static_cast<std::size_t>(path.first())] +
                                       mirrorIndexInTop(top, path.mid(1)));
}

// The inverse of blockAt; a block that belongs to no node, such as the spare one, has no path.
std::optional<Path> DocumentMirror::pathOf(const QTextBlock& block) const {
    const int top = topLevelIndexOf(block);
    if (top < 0) {
        return std::nullopt;
    }
    Path path{top};
    path.append(mirrorRelativePath(model_.root().child(top),
                                   block.blockNumber() - firstBlocks_[static_cast<std::size_t>(top)]));
    return path;
}

int DocumentMirror::documentPosition(const Position& position) const {
    const QTextBlock block = blockAt(position.path);
    if (!block.isValid()) {
        return -1;
    }
    // The last caret place is before the separator, so in a block of 5 characters an offset of 99
    // lands 5 behind the block's start.
    return block.position() + std::clamp(position.offset, 0, block.length() - 1);
}

std::optional<Position> DocumentMirror::positionAt(int documentPosition) const {
    QTextBlock block = document_.findBlock(documentPosition);
    // A block number at or past the total belongs to no node. In an empty mirror there is no node
    // to move to, so the result is empty.
    if (block.isValid() && !blockCounts_.empty() && block.blockNumber() >= firstBlocks_.back()) {
        // The spare block after a table that ends the document: its last cell.
        block = document_.findBlockByNumber(firstBlocks_.back() - 1);
        documentPosition = blockEnd(block);
    }
    const std::optional<Path> path = pathOf(block);
    if (!path) {
        return std::nullopt;
    }
    return Position{*path, std::clamp(documentPosition - block.position(), 0, block.length() - 1)};
}

}  // namespace quillory::editor
