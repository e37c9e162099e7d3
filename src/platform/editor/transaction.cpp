/*
 * Edits are queued as Operation values and later run one after another on a copy of the root node,
 * collecting the operations that undo them. The same operations can then carry positions and
 * selections from the old document to the new one. Two kinds of mapping are at work: structural
 * operations change the path of a position, text edits change its offset. A position whose node
 * disappears maps to nothing, and mapSelection then looks for a text node near the place where it
 * was last seen.
 */
#include "platform/editor/transaction.h"

namespace quillory::editor {

Transaction& Transaction::add(Operation operation) {
    operations.push_back(std::move(operation));
    return *this;
}

Transaction& Transaction::insertNode(const Path& path, const Node& node) { return add(InsertNodes{path, {node}}); }

Transaction& Transaction::insertNodes(const Path& path, std::vector<Node> nodes) {
    return add(InsertNodes{path, std::move(nodes)});
}

Transaction& Transaction::deleteNodes(const Path& path, int count) { return add(DeleteNodes{path, count}); }

Transaction& Transaction::updateAttributes(const Path& path, const Attributes& patch) {
    return add(UpdateAttributes{path, patch, false});
}

Transaction& Transaction::replaceNode(const Path& path, const Node& node) { return add(ReplaceNode{path, node}); }

// Text insertion, deletion and replacement all become an EditText: an insertion removes 0 units, a
// deletion inserts an empty delta. Position mapping and typing joins thus handle one operation
// kind.
Transaction& Transaction::insertText(const Path& path, int offset, const QString& text, const Attributes& attributes) {
    return add(EditText{path, offset, 0, TextDelta(text, attributes)});
}

Transaction& Transaction::deleteText(const Path& path, int offset, int length) {
    return add(EditText{path, offset, length, TextDelta()});
}

Transaction& Transaction::replaceText(const Path& path, int offset, int length, const TextDelta& delta) {
    return add(EditText{path, offset, length, delta});
}

Transaction& Transaction::formatText(const Path& path, int offset, int length, const Attributes& patch) {
    return add(FormatText{path, offset, length, patch});
}

TransactionResult applyTransaction(const Document& document, const std::vector<Operation>& operations) {
    TransactionResult result{document, {}, false};
    Node root = document.root();
    std::vector<Operation> inverses;
    for (const Operation& operation : operations) {
        OperationResult step = applyOperation(root, operation);
        // A step that changed nothing adds no inverse, so the inverse list can be shorter than the
        // operation list.
        if (step.changed) {
            root = std::move(step.root);
            inverses.push_back(std::move(*step.inverse));
            result.changed = true;
        }
    }
    // Each inverse fits only the document its own operation produced, so the last one must run
    // first: operations A, B give the inverses of B, then A.
    result.inverse.assign(std::make_move_iterator(inverses.rbegin()), std::make_move_iterator(inverses.rend()));
    if (result.changed) {
        result.document = Document(root);
    }
    return result;
}

namespace {

// Shifts the index at the parent's depth when the position lies at or after
// the changed index among the same siblings.
std::optional<Position> shiftSiblings(Position position, const Path& at, int delta, int removedCount) {
    // The path must hold at least one index, as depth is that of its last one. A position with no
    // index at this depth cannot be a sibling or lie inside one.
    const qsizetype depth = at.size() - 1;
    if (position.path.size() <= depth) {
        return position;
    }
    if (!std::equal(at.begin(), at.begin() + depth, position.path.begin())) {
        return position;
    }
    // Positions deeper inside a sibling move with it, because only this one index is rewritten.
    // Deleting 2 nodes at [2] drops [3, 0] and turns [5, 1] into [3, 1]. An insertion passes
    // removedCount 0, so it never drops a position.
    int& index = position.path[depth];
    if (index < at.last()) {
        return position;
    }
    if (index < at.last() + removedCount) {
        return std::nullopt;
    }
    index += delta;
    return position;
}

}  // namespace

std::optional<Position> mapPosition(const Position& position, const Operation& operation) {
    if (const auto* insert = std::get_if<InsertNodes>(&operation)) {
        return shiftSiblings(position, insert->path, static_cast<int>(insert->nodes.size()), 0);
    }
    if (const auto* remove = std::get_if<DeleteNodes>(&operation)) {
        return shiftSiblings(position, remove->path, -remove->count, remove->count);
    }
    if (const auto* replace = std::get_if<ReplaceNode>(&operation)) {
        if (paths::isAncestor(replace->path, position.path)) {
            // The rest of the path is looked up in the replacement node; the position survives,
            // offset unchanged, only if a node exists there.
            const Path relative = position.path.mid(replace->path.size());
            return replace->node.at(relative).isValid() ? std::optional<Position>(position) : std::nullopt;
        }
        return position;
    }
    if (const auto* edit = std::get_if<EditText>(&operation)) {
        // A position exactly at the edit's offset stays put, so a caret there ends up before the
        // inserted text.
        if (edit->path != position.path || position.offset <= edit->offset) {
            return position;
        }
        Position moved = position;
        const int removedEnd = edit->offset + edit->removeLength;
        // With offset 2, 3 units removed and 4 inserted, position 6 becomes 7, while position 4,
        // inside the removed text, lands after the insertion at 6.
        moved.offset = position.offset >= removedEnd ? position.offset - edit->removeLength + edit->insert.length()
                                                     : edit->offset + edit->insert.length();
        return moved;
    }
    return position;
}

namespace {

// Keeps the wanted path if that node holds text, clamping the offset to its length. Gives nothing
// only when the document has no text node at all.
std::optional<Position> nearestTextPosition(const Document& document, const Position& wanted) {
    const Node node = document.nodeAt(wanted.path);
    if (node.hasDelta()) {
        return Position{wanted.path, std::clamp(wanted.offset, 0, node.delta().length())};
    }
    const std::vector<Path> texts = document.textNodePaths();
    if (texts.empty()) {
        return std::nullopt;
    }
    // The last text node before the wanted place, else the first one.
    Path chosen = texts.front();
    bool before = false;
    for (const Path& path : texts) {
        // Stopping at the first path that is not smaller needs textNodePaths to be in ascending
        // order.
        if (path < wanted.path) {
            chosen = path;
            before = true;
        } else {
            break;
        }
    }
    const int length = document.nodeAt(chosen).delta().length();
    // Falling back to an earlier node picks its end; falling back to the first text node picks its
    // start.
    return Position{chosen, before ? length : 0};
}

}  // namespace

std::optional<Selection> mapSelection(const Selection& selection, const std::vector<Operation>& operations,
                                      const Document& after) {
    std::optional<Position> start = selection.start;
    std::optional<Position> end = selection.end;
    Position lastKnownStart = selection.start;
    Position lastKnownEnd = selection.end;
    for (const Operation& operation : operations) {
        if (start) {
            // The position is saved before each mapping, so when an operation removes its node the
            // last valid place remains. Later operations no longer move that saved place; it is
            // only resolved against the final document.
            lastKnownStart = *start;
            start = mapPosition(*start, operation);
        }
        if (end) {
            lastKnownEnd = *end;
            end = mapPosition(*end, operation);
        }
    }
    const std::optional<Position> first = nearestTextPosition(after, start ? *start : lastKnownStart);
    const std::optional<Position> second = nearestTextPosition(after, end ? *end : lastKnownEnd);
    if (!first || !second) {
        return std::nullopt;
    }
    return Selection{*first, *second};
}

}  // namespace quillory::editor
