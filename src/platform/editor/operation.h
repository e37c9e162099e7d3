#pragma once
// The operations a transaction is made of. Each is plain data naming its
// target by path; applying one to a root node checks it, gives the new root
// and computes the operation that undoes it. Operations that would change
// nothing are reported as such and leave no inverse.

#include "platform/editor/node.h"
#include "platform/editor/text_delta.h"

#include <variant>
#include <vector>

namespace quillory::editor {

// Inserts nodes so that the first one ends up at path (its parent must exist;
// the last index may equal the parent's child count).
struct InsertNodes {
    Path path;
    std::vector<Node> nodes;
};

// Deletes count siblings starting at path.
struct DeleteNodes {
    Path path;
    int count = 1;
};

// Applies a patch to a node's attributes (null removes a key); with replace,
// the attributes become exactly the given ones.
struct UpdateAttributes {
    Path path;
    Attributes attributes;
    bool replace = false;
};

// Puts another node (with its children) in place of the node at path.
struct ReplaceNode {
    Path path;
    Node node;
};

// Replaces removeLength code units at offset of a text node with insert.
struct EditText {
    Path path;
    int offset = 0;
    int removeLength = 0;
    TextDelta insert;
};

// Applies an attribute patch to [offset, offset + length) of a text node.
struct FormatText {
    Path path;
    int offset = 0;
    int length = 0;
    Attributes patch;
};

using Operation = std::variant<InsertNodes, DeleteNodes, UpdateAttributes, ReplaceNode, EditText, FormatText>;

const Path& operationPath(const Operation& operation);

struct OperationResult {
    Node root;
    bool changed = false;
    // The operation that restores the old root; set when changed.
    std::optional<Operation> inverse;
};

// Throws EditorError when the operation does not fit the tree.
OperationResult applyOperation(const Node& root, const Operation& operation);

}  // namespace quillory::editor
