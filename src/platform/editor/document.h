#pragma once
// A document: an immutable "page" root node and the walks the editor and its
// callers need. Copies are cheap and share all nodes.

#include "platform/editor/node.h"
#include "platform/editor/selection.h"

#include <functional>
#include <vector>

namespace quillory::editor {

class Document {
public:
    // A page holding one empty paragraph.
    Document();
    explicit Document(const Node& root);
    static Document blank() { return Document(); }
    static Document fromBlocks(const std::vector<Node>& blocks);

    const Node& root() const { return root_; }
    // The node at path (the empty path is the root); invalid when none.
    Node nodeAt(const Path& path) const { return root_.at(path); }
    bool contains(const Path& path) const { return nodeAt(path).isValid(); }
    int blockCount() const { return root_.childCount(); }

    // Visits every node below the root in pre-order with its path; the
    // visitor answers false to stop.
    void walk(const std::function<bool(const Node&, const Path&)>& visit) const;
    // Paths of the nodes with a text delta, in document order.
    std::vector<Path> textNodePaths() const;
    // The nodes of the selection in document order: every node whose path
    // lies from the first to the last position's path (ancestors of the first
    // excluded, as they begin before it).
    std::vector<Path> pathsInSelection(const Selection& selection) const;
    // The previous and next node with a text delta in document order.
    std::optional<Path> previousTextPath(const Path& path) const;
    std::optional<Path> nextTextPath(const Path& path) const;

    // Plain texts of all nodes, trimmed, non-empty ones joined with "\n\n".
    QString plainText() const;
    // Same content as other (keys not compared).
    bool sameContent(const Document& other) const { return root_.sameContent(other.root_); }
    bool isSame(const Document& other) const { return root_.isSame(other.root_); }

    json::Json toJson() const { return json::Json{{"document", root_.toJson()}}; }
    static Document fromJson(const json::Json& object);

private:
    Node root_;
};

}  // namespace quillory::editor
