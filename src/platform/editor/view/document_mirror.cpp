#include "platform/editor/view/document_mirror.h"

#include "platform/editor/editor_state.h"
#include "platform/editor/view/block_decorator.h"
#include "platform/editor/view/mirror_guard.h"
#include "platform/editor/view/mirror_properties.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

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
        if (child >= node.childCount()) {
            return relative;
        }
        relative.append(child);
        node = node.child(child);
    }
    return relative;
}

int blockEnd(const QTextBlock& block) { return block.position() + block.length() - 1; }

}  // namespace

DocumentMirror::DocumentMirror(QTextDocument& document, BlockDecorator& decorator, MirrorGuard& guard)
    : document_(document), decorator_(decorator), guard_(guard), model_(Document::fromBlocks({})) {
    watch_ = QObject::connect(&document_, &QTextDocument::contentsChange, &document_,
                              [this](int position, int removed, int added) {
                                  checkOutsideChange(position, removed, added);
                              });
}

DocumentMirror::~DocumentMirror() { QObject::disconnect(watch_); }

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
    firstBlocks_.assign(1, 0);
    QTextCursor editBlock(&document_);
    editBlock.beginEditBlock();
    setPageMargins(pageMargins_);
    insertTopLevel(0, model_.blockCount());
    editBlock.endEditBlock();
}

void DocumentMirror::apply(const AppliedTransaction& applied) {
    MirrorGuard::Scope scope(guard_);
    QTextCursor editBlock(&document_);
    editBlock.beginEditBlock();
    // Each operation patches the document as the earlier ones left it.
    Node root = applied.before.root();
    for (const Operation& operation : applied.transaction.operations) {
        OperationResult step = applyOperation(root, operation);
        if (!step.changed) {
            continue;
        }
        root = std::move(step.root);
        model_ = Document(root);
        patch(operation);
    }
    model_ = applied.after;
    editBlock.endEditBlock();
}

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
        refreshBlockAt(path, false);
        return;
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
    removeTopLevel(top, 1);
    insertTopLevel(top, 1);
}

void DocumentMirror::patchText(const Path& path, int offset, int removeLength, const TextDelta& insert) {
    const QTextBlock block = blockAt(path);
    const Node node = model_.nodeAt(path);
    QTextCursor cursor(&document_);
    cursor.setPosition(block.position() + offset);
    cursor.setPosition(block.position() + offset + removeLength, QTextCursor::KeepAnchor);
    if (insert.isEmpty()) {
        cursor.removeSelectedText();
    } else {
        insertRuns(cursor, node, insert);
    }
    refreshBlock(block, false);
}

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
            cursor.setCharFormat(decorator_.characterFormat(node, run.attributes));
        }
        runStart = runEnd;
    }
    refreshBlock(block, false);
}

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

void DocumentMirror::removeTopLevel(int index, int count) {
    const int first = firstBlocks_[static_cast<std::size_t>(index)];
    const int blocks = firstBlocks_[static_cast<std::size_t>(index + count)] - first;
    removeBlocks(first, blocks);
    blockCounts_.erase(blockCounts_.begin() + index, blockCounts_.begin() + index + count);
    recomputeFirstBlocks(index);
    refreshNeighbours(first - 1, first);
}

void DocumentMirror::refreshNeighbours(int before, int after) {
    // A split or a join may hand a neighbour's format and decoration to the
    // block next to it; both neighbours are set from their nodes again.
    for (const int number : {before, after}) {
        if (number >= 0 && number < document_.blockCount()) {
            refreshBlock(document_.findBlockByNumber(number), false);
        }
    }
}

void DocumentMirror::insertBlocks(int blockNumber, const std::vector<Item>& items) {
    if (items.empty()) {
        return;
    }
    std::vector<QTextBlockFormat> formats;
    std::vector<BlockDecoration> decorations;
    formats.reserve(items.size());
    decorations.reserve(items.size());
    for (const Item& item : items) {
        decorations.push_back(decorator_.decorationFor(item.node, item.path, caretPath_ == item.path));
        formats.push_back(decorator_.blockFormat(decorations.back(), item.node, item.depth));
    }
    const QTextCharFormat blockChar = decorator_.blockCharFormat();
    QTextCursor cursor(&document_);
    const bool empty = blockCounts_.empty();
    if (empty || blockNumber > 0) {
        std::size_t i = 0;
        if (empty) {
            // The document's one empty block takes the first item.
            cursor.setPosition(0);
            cursor.setBlockFormat(formats[0]);
            cursor.setBlockCharFormat(blockChar);
            insertRuns(cursor, items[0].node, items[0].node.delta());
            i = 1;
        } else {
            cursor.setPosition(blockEnd(document_.findBlockByNumber(blockNumber - 1)));
        }
        for (; i < items.size(); ++i) {
            cursor.insertBlock(formats[i], blockChar);
            insertRuns(cursor, items[i].node, items[i].node.delta());
        }
    } else {
        // At the very front: the old first block's content moves behind the
        // new blocks (its format is set again with the neighbours).
        const QTextBlockFormat following = document_.firstBlock().blockFormat();
        cursor.setPosition(0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            insertRuns(cursor, items[i].node, items[i].node.delta());
            cursor.insertBlock(i + 1 < items.size() ? formats[i + 1] : following, blockChar);
        }
        QTextCursor(document_.firstBlock()).setBlockFormat(formats[0]);
    }
    QTextBlock block = document_.findBlockByNumber(blockNumber);
    for (std::size_t i = 0; i < items.size() && block.isValid(); ++i, block = block.next()) {
        decorator_.install(block, std::move(decorations[i]), false);
    }
}

void DocumentMirror::removeBlocks(int firstBlock, int count) {
    if (count <= 0) {
        return;
    }
    const int total = document_.blockCount();
    QTextCursor cursor(&document_);
    if (count >= total) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        document_.firstBlock().setUserData(nullptr);
        return;
    }
    const QTextBlock last = document_.findBlockByNumber(firstBlock + count - 1);
    if (firstBlock > 0) {
        cursor.setPosition(blockEnd(document_.findBlockByNumber(firstBlock - 1)));
        cursor.setPosition(blockEnd(last), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    cursor.setPosition(0);
    cursor.setPosition(last.next().position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void DocumentMirror::insertRuns(QTextCursor& cursor, const Node& node, const TextDelta& delta) {
    for (const TextRun& run : delta.runs()) {
        cursor.insertText(mirror_properties::toMirrorText(run.text), decorator_.characterFormat(node, run.attributes));
    }
}

void DocumentMirror::refreshBlock(const QTextBlock& block, bool relayout) {
    const std::optional<Path> path = pathOf(block);
    if (!path) {
        return;
    }
    const Node node = model_.nodeAt(*path);
    BlockDecoration decoration = decorator_.decorationFor(node, *path, caretPath_ == *path);
    const QTextBlockFormat format = decorator_.blockFormat(decoration, node, static_cast<int>(path->size()) - 1);
    if (block.blockFormat() != format) {
        QTextCursor(block).setBlockFormat(format);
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
    for (std::size_t i = static_cast<std::size_t>(from); i < blockCounts_.size(); ++i) {
        firstBlocks_[i + 1] = firstBlocks_[i] + blockCounts_[i];
    }
}

void DocumentMirror::refreshAt(const Path& path) {
    MirrorGuard::Scope scope(guard_);
    refreshBlockAt(path, true);
}

void DocumentMirror::setCaretPath(const std::optional<Path>& path) {
    if (path == caretPath_) {
        return;
    }
    MirrorGuard::Scope scope(guard_);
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
    pageMargins_ = margins;
    QTextFrame* root = document_.rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (format.leftMargin() == margins.left() && format.rightMargin() == margins.right() &&
        format.topMargin() == margins.top() && format.bottomMargin() == margins.bottom() && format.border() == 0) {
        return;
    }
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
    return document_.findBlockByNumber(firstBlocks_[static_cast<std::size_t>(topLevelIndex) + 1] - 1);
}

int DocumentMirror::topLevelIndexOf(const QTextBlock& block) const {
    if (!block.isValid() || blockCounts_.empty()) {
        return -1;
    }
    const int number = block.blockNumber();
    const auto it = std::upper_bound(firstBlocks_.begin(), firstBlocks_.end(), number);
    const int index = static_cast<int>(it - firstBlocks_.begin()) - 1;
    return index >= 0 && index < topLevelCount() ? index : -1;
}

QTextBlock DocumentMirror::blockAt(const Path& path) const {
    if (path.isEmpty() || path.first() < 0 || path.first() >= topLevelCount()) {
        return {};
    }
    const Node top = model_.root().child(path.first());
    if (path.size() > 1 && !top.at(path.mid(1)).isValid()) {
        return {};
    }
    return document_.findBlockByNumber(firstBlocks_[static_cast<std::size_t>(path.first())] +
                                       mirrorIndexInTop(top, path.mid(1)));
}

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
    return block.position() + std::clamp(position.offset, 0, block.length() - 1);
}

std::optional<Position> DocumentMirror::positionAt(int documentPosition) const {
    const QTextBlock block = document_.findBlock(documentPosition);
    const std::optional<Path> path = pathOf(block);
    if (!path) {
        return std::nullopt;
    }
    return Position{*path, std::clamp(documentPosition - block.position(), 0, block.length() - 1)};
}

}  // namespace quillory::editor
