/*
 * Walks the node tree below the page root in document order, each parent before its children. Full
 * visits go through walk(), which recurses, while selections and the search for neighbouring text
 * step from path to path with nextInOrder and previousInOrder. The document itself is never
 * changed here; edits make a new one elsewhere.
 */
#include "platform/editor/document.h"

#include "platform/editor/node_types.h"
#include "core/text.h"

#include <QStringList>

namespace quillory::editor {
namespace {

// One Path is shared by the whole recursion, extended before a visit and shortened after it, so a
// visitor that wants to keep a path must copy it.
bool walkChildren(const Node& node, Path& path, const std::function<bool(const Node&, const Path&)>& visit) {
    bool goOn = true;
    int index = 0;
    node.children().forEach([&](const Node& child) {
        // Once a visitor has answered false, later children are skipped here, and the false result
        // travels up through each level.
        if (!goOn) {
            return;
        }
        path.append(index++);
        goOn = visit(child, path) && walkChildren(child, path, visit);
        path.removeLast();
    });
    return goOn;
}

// The node before path in pre-order, or none at the root's first child.
std::optional<Path> previousInOrder(const Node& root, const Path& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // A first child follows its parent directly. For [0] that parent is the root, which is not
    // part of the order.
    if (path.last() == 0) {
        const Path parent = paths::parent(path);
        return parent.isEmpty() ? std::nullopt : std::optional<Path>(parent);
    }
    // Otherwise it is the deepest last descendant of the previous sibling: before [2] comes [1,1]
    // when [1] has two childless children.
    Path result = paths::previous(path);
    Node node = root.at(result);
    while (node.childCount() > 0) {
        result.append(node.childCount() - 1);
        node = node.child(node.childCount() - 1);
    }
    return result;
}

std::optional<Path> nextInOrder(const Node& root, const Path& path) {
    const Node node = root.at(path);
    if (node.childCount() > 0) {
        return paths::child(path, 0);
    }
    Path current = path;
    // Without children, climb until some level has a next sibling: from [0,1], the last child of
    // [0], the next node is [1].
    while (!current.isEmpty()) {
        const Path parent = paths::parent(current);
        if (current.last() + 1 < root.at(parent).childCount()) {
            return paths::next(current);
        }
        current = parent;
    }
    return std::nullopt;
}

}  // namespace

Document::Document() : root_(Node::create(names::page, {}, std::nullopt, {Node::paragraph()})) {}

Document::Document(const Node& root) : root_(root) {}

Document Document::fromBlocks(const std::vector<Node>& blocks) {
    return Document(Node::create(names::page, {}, std::nullopt, blocks));
}

void Document::walk(const std::function<bool(const Node&, const Path&)>& visit) const {
    Path path;
    walkChildren(root_, path, visit);
}

std::vector<Path> Document::textNodePaths() const {
    std::vector<Path> result;
    walk([&](const Node& node, const Path& path) {
        if (node.hasDelta()) {
            result.push_back(path);
        }
        return true;
    });
    return result;
}

std::vector<Path> Document::pathsInSelection(const Selection& selection) const {
    const Selection s = selection.normalized();
    std::vector<Path> result;
    // Both ends must exist, or the result is empty; a stale selection is not cut down to what
    // remains.
    if (!contains(s.start.path) || !contains(s.end.path)) {
        return result;
    }
    std::optional<Path> current = s.start.path;
    // Paths grow along the walk, so the first one past the end finishes it. Children of the last
    // node come after it and are left out.
    while (current && !(s.end.path < *current)) {
        result.push_back(*current);
        current = nextInOrder(root_, *current);
    }
    return result;
}

// The search starts beside the path, so the node at path itself is never the answer. nextTextPath
// works the same way in the other direction.
std::optional<Path> Document::previousTextPath(const Path& path) const {
    std::optional<Path> current = previousInOrder(root_, path);
    while (current && !nodeAt(*current).hasDelta()) {
        current = previousInOrder(root_, *current);
    }
    return current;
}

std::optional<Path> Document::nextTextPath(const Path& path) const {
    std::optional<Path> current = nextInOrder(root_, path);
    while (current && !nodeAt(*current).hasDelta()) {
        current = nextInOrder(root_, *current);
    }
    return current;
}

QString Document::plainText() const {
    QStringList texts;
    walk([&](const Node& node, const Path&) {
        const QString text = text::trimmed(node.plainText());
        if (!text.isEmpty()) {
            texts << text;
        }
        return true;
    });
    return texts.join(QStringLiteral("\n\n"));
}

Document Document::fromJson(const json::Json& object) {
    // Accepts both the wrapped form that toJson writes and a bare root node.
    if (object.is_object() && object.contains("document")) {
        return Document(Node::fromJson(object["document"]));
    }
    return Document(Node::fromJson(object));
}

}  // namespace quillory::editor
