#pragma once
// Immutable document nodes with structural sharing. A node is a cheap handle:
// copies share the node, and every "with" call builds a new node that shares
// all untouched children and text with the old one. Children live in chunks,
// so changing one child of a 3,000-block page copies one chunk, not the page.
//
// Each node has a key, unique in the process, that survives edits of its
// text, attributes and children (the with* calls keep it); a view uses it to
// match its blocks to nodes. Node::create and Node::copy give fresh keys.

#include "platform/editor/attributes.h"
#include "platform/editor/text_delta.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::editor {

using Path = QList<int>;

class Node;

// An immutable, chunked list of child nodes.
class ChildList {
public:
    ChildList() = default;
    explicit ChildList(const std::vector<Node>& nodes);

    int size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool isEmpty() const { return size() == 0; }
    const Node& at(int index) const;
    const Node& operator[](int index) const { return at(index); }
    std::vector<Node> toVector() const;

    ChildList replaced(int index, const Node& node) const;
    ChildList inserted(int index, const std::vector<Node>& nodes) const;
    ChildList removed(int index, int count) const;

    // Calls f(node) for each child in order.
    template <typename F>
    void forEach(F&& f) const;

private:
    using Chunk = std::vector<Node>;
    static constexpr int kChunkSize = 64;

    std::pair<std::size_t, int> locate(int index) const;
    void rebuildEnds();
    static ChildList fromFlat(const std::vector<Node>& nodes);

    std::vector<std::shared_ptr<const Chunk>> chunks_;
    std::vector<int> ends_;
};

class Node {
public:
    // An invalid node; isValid() is false.
    Node() = default;

    static Node create(const QString& type, const Attributes& attributes = {},
                       std::optional<TextDelta> delta = std::nullopt, const std::vector<Node>& children = {});
    // A node of the type holding plain text (a text block).
    static Node text(const QString& type, const TextDelta& delta, const Attributes& attributes = {});
    static Node paragraph(const QString& text = QString());

    bool isValid() const { return d_ != nullptr; }
    const QString& type() const;
    const Attributes& attributes() const;
    bool hasDelta() const;
    // The text delta; an empty one when the node has none.
    const TextDelta& delta() const;
    const std::optional<TextDelta>& optionalDelta() const;
    // The plain text of the delta; empty without one.
    QString plainText() const;
    int textLength() const { return hasDelta() ? delta().length() : 0; }
    const ChildList& children() const;
    int childCount() const { return children().size(); }
    const Node& child(int index) const { return children().at(index); }
    quint64 key() const;

    Node withType(const QString& type) const;
    Node withAttributes(const Attributes& attributes) const;
    Node withDelta(std::optional<TextDelta> delta) const;
    Node withChildren(const ChildList& children) const;
    // The same content under a fresh key, recursively.
    Node copy() const;

    // The descendant at a relative path (the empty path is this node);
    // invalid when there is none.
    Node at(const Path& path) const;
    // A copy with the descendant at path replaced; the path must exist.
    Node replacedAt(const Path& path, const Node& node) const;

    // Same structure, types, attributes and text; keys are not compared.
    bool sameContent(const Node& other) const;
    bool isSame(const Node& other) const { return d_ == other.d_; }

    // {"type": ..., "data": {attributes..., "delta": [...]}, "children": [...]}
    json::Json toJson() const;
    // Refuses (throws EditorError) an object without a text "type".
    static Node fromJson(const json::Json& object);

private:
    struct Data;
    explicit Node(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    Node withData(Data data) const;

    std::shared_ptr<const Data> d_;
};

struct Node::Data {
    QString type;
    Attributes attributes;
    std::optional<TextDelta> delta;
    ChildList children;
    quint64 key = 0;
};

// Defined once Node is complete: iterating a chunk needs its size.
template <typename F>
void ChildList::forEach(F&& f) const {
    for (const auto& chunk : chunks_) {
        for (const Node& node : *chunk) {
            f(node);
        }
    }
}

}  // namespace quillory::editor
