/*
 * Applies one operation to a tree and returns the resulting root, whether anything changed, and
 * the operation that undoes it. Each overload checks its path and ranges first and throws on a bad
 * one; since nodes are immutable, the caller's root is then still intact. An operation without
 * effect hands back the same root with no inverse. An inverse fits only the tree that its
 * operation produced, so several must be undone in reverse order.
 */
#include "platform/editor/operation.h"

#include "platform/editor/editor_error.h"
#include "platform/editor/selection.h"

namespace quillory::editor {
namespace {

// Node::at answers a missing path with an invalid node; this turns that into an error carrying the
// path.
Node requireNode(const Node& root, const Path& path) {
    Node node = root.at(path);
    if (!node.isValid()) {
        throw EditorError::invalidPath(paths::toText(path));
    }
    return node;
}

Node requireTextNode(const Node& root, const Path& path, int offset, int length) {
    Node node = requireNode(root, path);
    if (!node.hasDelta()) {
        throw EditorError::invalidOperation(QStringLiteral("The node at %1 holds no text.").arg(paths::toText(path)));
    }
    // The range may end exactly at the end of the text. For length 5, offset 5 with length 0
    // passes, while offset 4 with length 2 throws.
    if (offset < 0 || length < 0 || offset + length > node.delta().length()) {
        throw EditorError::invalidOffset(QStringLiteral("%1 + %2 in %3 of length %4")
                                             .arg(offset)
                                             .arg(length)
                                             .arg(paths::toText(path))
                                             .arg(node.delta().length()));
    }
    return node;
}

Node requireParent(const Node& root, const Path& path) {
    // Has to come first: the empty path has no parent, and callers take op.path.last() afterwards,
    // which needs a non-empty list.
    if (path.isEmpty()) {
        throw EditorError::invalidPath(QStringLiteral("the root cannot be inserted, deleted or replaced"));
    }
    return requireNode(root, paths::parent(path));
}

OperationResult apply(const Node& root, const InsertNodes& op) {
    const Node parent = requireParent(root, op.path);
    const int index = op.path.last();
    // An index equal to the child count is allowed and appends.
    if (index < 0 || index > parent.childCount()) {
        throw EditorError::invalidPath(paths::toText(op.path));
    }
    if (op.nodes.empty()) {
        return {root, false, std::nullopt};
    }
    for (const Node& node : op.nodes) {
        if (!node.isValid()) {
            throw EditorError::invalidOperation(QStringLiteral("Cannot insert an invalid node."));
        }
    }
    const Node updated = parent.withChildren(parent.children().inserted(index, op.nodes));
    // The new nodes stand together from op.path on, so three nodes inserted at [1,2] are undone by
    // deleting three at [1,2].
    return {root.replacedAt(paths::parent(op.path), updated), true,
            DeleteNodes{op.path, static_cast<int>(op.nodes.size())}};
}

OperationResult apply(const Node& root, const DeleteNodes& op) {
    const Node parent = requireParent(root, op.path);
    const int index = op.path.last();
    if (op.count < 1 || index < 0 || index + op.count > parent.childCount()) {
        throw EditorError::invalidPath(QStringLiteral("%1 (%2 nodes)").arg(paths::toText(op.path)).arg(op.count));
    }
    // These handles share the deleted nodes' data, so undoing brings back the same nodes, keys
    // included.
    std::vector<Node> removed;
    removed.reserve(static_cast<std::size_t>(op.count));
    for (int i = 0; i < op.count; ++i) {
        removed.push_back(parent.child(index + i));
    }
    const Node updated = parent.withChildren(parent.children().removed(index, op.count));
    return {root.replacedAt(paths::parent(op.path), updated), true, InsertNodes{op.path, std::move(removed)}};
}

OperationResult apply(const Node& root, const UpdateAttributes& op) {
    const Node node = requireNode(root, op.path);
    const Attributes next = op.replace ? Attributes().merged(op.attributes) : node.attributes().merged(op.attributes);
    // Counts as unchanged only when both comparisons agree; a difference in entries() alone is
    // still applied.
    if (next == node.attributes() && next.entries() == node.attributes().entries()) {
        return {root, false, std::nullopt};
    }
    // The inverse replaces the whole set instead of merging, so keys that this update added
    // disappear again.
    return {root.replacedAt(op.path, node.withAttributes(next)), true,
            UpdateAttributes{op.path, node.attributes(), true}};
}

OperationResult apply(const Node& root, const ReplaceNode& op) {
    // Called only for its check, which refuses the root.
    requireParent(root, op.path);
    const Node old = requireNode(root, op.path);
    if (!op.node.isValid()) {
        throw EditorError::invalidOperation(QStringLiteral("Cannot replace a node with an invalid node."));
    }
    // Compares identity, not content: an equal node with its own data still replaces the old one.
    if (old.isSame(op.node)) {
        return {root, false, std::nullopt};
    }
    return {root.replacedAt(op.path, op.node), true, ReplaceNode{op.path, old}};
}

OperationResult apply(const Node& root, const EditText& op) {
    const Node node = requireTextNode(root, op.path, op.offset, op.removeLength);
    if (op.removeLength == 0 && op.insert.isEmpty()) {
        return {root, false, std::nullopt};
    }
    const TextDelta& delta = node.delta();
    TextDelta removed = delta.slice(op.offset, op.offset + op.removeLength);
    if (removed == op.insert) {
        return {root, false, std::nullopt};
    }
    const TextDelta next = delta.replaced(op.offset, op.offset + op.removeLength, op.insert);
    // The inverse swaps the lengths: removing 3 units at offset 2 and inserting 5 is undone by
    // removing 5 at 2 and inserting the saved 3.
    return {root.replacedAt(op.path, node.withDelta(next)), true,
            EditText{op.path, op.offset, op.insert.length(), std::move(removed)}};
}

OperationResult apply(const Node& root, const FormatText& op) {
    const Node node = requireTextNode(root, op.path, op.offset, op.length);
    const TextDelta& delta = node.delta();
    const TextDelta next = delta.formatted(op.offset, op.offset + op.length, op.patch);
    if (next == delta) {
        // The range may have held runs with different styles, which no single patch could restore.
        return {root, false, std::nullopt};
    }
    // The old runs of the range put back; same text, old styles.
    return {root.replacedAt(op.path, node.withDelta(next)), true,
            EditText{op.path, op.offset, op.length, delta.slice(op.offset, op.offset + op.length)}};
}

}  // namespace

const Path& operationPath(const Operation& operation) {
    // The explicit return type matters: without it the lambda would return a copy, and the
    // function a dangling reference.
    return std::visit([](const auto& op) -> const Path& { return op.path; }, operation);
}

OperationResult applyOperation(const Node& root, const Operation& operation) {
    // Overload resolution picks the apply for the held type, so a new kind of operation does not
    // compile until it has one.
    return std::visit([&](const auto& op) { return apply(root, op); }, operation);
}

}  // namespace quillory::editor
