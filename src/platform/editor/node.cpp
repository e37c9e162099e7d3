/*
 * Builds and edits immutable trees whose handles point at shared, constant data. An edit copies
 * the record of one node and swaps a field, and a change deeper down rebuilds only the nodes on
 * the path to it. Child lists follow the same rule with chunks: they copy the chunk they touch and
 * share the others. Readers of an invalid node get static empty values, whereas the edit calls
 * need a valid one. JSON carries content but no keys, so a tree read back gets new ones.
 */
#include "platform/editor/node.h"

#include "platform/editor/editor_error.h"
#include "platform/editor/node_types.h"

#include <atomic>

namespace quillory::editor {
namespace {

// Counts from 1, which leaves 0 for the key of an invalid node. The atomic increment keeps keys
// distinct when several threads create nodes.
quint64 nextKey() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

const TextDelta& emptyDelta() {
    static const TextDelta delta;
    return delta;
}

QString pathText(const Path& path) {
    QStringList parts;
    for (int index : path) {
        parts << QString::number(index);
    }
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

// ---- ChildList

ChildList::ChildList(const std::vector<Node>& nodes) { *this = fromFlat(nodes); }

// Cuts the nodes into runs of kChunkSize: 130 nodes give chunks of 64, 64 and 2. An empty vector
// gives no chunk at all.
ChildList ChildList::fromFlat(const std::vector<Node>& nodes) {
    ChildList list;
    for (std::size_t begin = 0; begin < nodes.size(); begin += kChunkSize) {
        const std::size_t end = std::min(nodes.size(), begin + kChunkSize);
        list.chunks_.push_back(std::make_shared<const Chunk>(nodes.begin() + static_cast<std::ptrdiff_t>(begin),
                                                             nodes.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    list.rebuildEnds();
    return list;
}

// Stores running totals, so chunks of 64, 64 and 2 give 64, 128 and 130. Size and lookup read only
// these totals, so each change to the number or size of chunks must end with this call.
void ChildList::rebuildEnds() {
    ends_.clear();
    ends_.reserve(chunks_.size());
    int total = 0;
    for (const auto& chunk : chunks_) {
        total += static_cast<int>(chunk->size());
        ends_.push_back(total);
    }
}

// Finds the first chunk whose running total exceeds the index. With totals 64, 128 and 130, index
// 64 gives chunk 1, position 0. The index must be below size(): size() itself would name a chunk
// past the last.
std::pair<std::size_t, int> ChildList::locate(int index) const {
    const auto it = std::upper_bound(ends_.begin(), ends_.end(), index);
    const std::size_t chunk = static_cast<std::size_t>(it - ends_.begin());
    const int start = chunk == 0 ? 0 : ends_[chunk - 1];
    return {chunk, index - start};
}

// The reference points into a shared chunk, so it lasts only as long as some list still holds that
// chunk. Q_ASSERT checks the range in debug builds only.
const Node& ChildList::at(int index) const {
    Q_ASSERT(index >= 0 && index < size());
    const auto [chunk, inside] = locate(index);
    return (*chunks_[chunk])[static_cast<std::size_t>(inside)];
}

std::vector<Node> ChildList::toVector() const {
    std::vector<Node> nodes;
    nodes.reserve(static_cast<std::size_t>(size()));
    forEach([&](const Node& node) { nodes.push_back(node); });
    return nodes;
}

ChildList ChildList::replaced(int index, const Node& node) const {
    Q_ASSERT(index >= 0 && index < size());
    ChildList list = *this;
    const auto [chunk, inside] = locate(index);
    // Other lists may share this chunk, so the change goes into a copy. The chunk keeps its size,
    // which is why ends_ needs no rebuild.
    auto copy = std::make_shared<Chunk>(*chunks_[chunk]);
    (*copy)[static_cast<std::size_t>(inside)] = node;
    list.chunks_[chunk] = std::move(copy);
    return list;
}

// Merges the new nodes into a copy of one chunk and cuts the result again. One node put into a
// full chunk makes 65, cut into 64 and 1; the chunks around it stay shared.
ChildList ChildList::inserted(int index, const std::vector<Node>& nodes) const {
    Q_ASSERT(index >= 0 && index <= size());
    if (nodes.empty()) {
        return *this;
    }
    // An empty list has no chunk to merge into.
    if (chunks_.empty()) {
        return fromFlat(nodes);
    }
    ChildList list = *this;
    std::size_t chunk = 0;
    int inside = 0;
    // Appending extends the last chunk, because locate() has no valid answer for an index equal to
    // the size.
    if (index == size()) {
        chunk = chunks_.size() - 1;
        inside = static_cast<int>(chunks_[chunk]->size());
    } else {
        std::tie(chunk, inside) = locate(index);
    }
    Chunk merged = *chunks_[chunk];
    merged.insert(merged.begin() + inside, nodes.begin(), nodes.end());
    std::vector<std::shared_ptr<const Chunk>> pieces;
    for (std::size_t begin = 0; begin < merged.size(); begin += kChunkSize) {
        const std::size_t end = std::min(merged.size(), begin + kChunkSize);
        pieces.push_back(std::make_shared<const Chunk>(merged.begin() + static_cast<std::ptrdiff_t>(begin),
                                                       merged.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    list.chunks_.erase(list.chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
    list.chunks_.insert(list.chunks_.begin() + static_cast<std::ptrdiff_t>(chunk), pieces.begin(), pieces.end());
    list.rebuildEnds();
    return list;
}

// Intersects the removed range with each chunk, in indexes of the whole list. Removing 3 nodes at
// 62 from chunks of 64 takes 62 and 63 from the first and 64 from the second. Chunks left short
// are not merged with their neighbours.
ChildList ChildList::removed(int index, int count) const {
    Q_ASSERT(index >= 0 && count >= 0 && index + count <= size());
    if (count == 0) {
        return *this;
    }
    ChildList list;
    int position = 0;
    for (const auto& chunk : chunks_) {
        const int chunkSize = static_cast<int>(chunk->size());
        const int begin = std::max(index, position);
        const int end = std::min(index + count, position + chunkSize);
        // No overlap shares the chunk and a partial one copies it. A chunk covered in full matches
        // neither branch and is dropped, so no empty chunk remains.
        if (begin >= end) {
            list.chunks_.push_back(chunk);
        } else if (end - begin < chunkSize) {
            auto copy = std::make_shared<Chunk>(*chunk);
            copy->erase(copy->begin() + (begin - position), copy->begin() + (end - position));
            list.chunks_.push_back(std::move(copy));
        }
        position += chunkSize;
    }
    list.rebuildEnds();
    return list;
}

// ---- Node

Node Node::create(const QString& type, const Attributes& attributes, std::optional<TextDelta> delta,
                  const std::vector<Node>& children) {
    auto data = std::make_shared<Data>();
    data->type = type;
    data->attributes = attributes;
    data->delta = std::move(delta);
    data->children = ChildList(children);
    data->key = nextKey();
    return Node(std::move(data));
}

Node Node::text(const QString& type, const TextDelta& delta, const Attributes& attributes) {
    return create(type, attributes, delta);
}

Node Node::paragraph(const QString& text) { return create(names::paragraph, {}, TextDelta(text)); }

// The fallback is static because the caller receives a reference that must outlive this call.
const QString& Node::type() const {
    static const QString none;
    return d_ ? d_->type : none;
}

const Attributes& Node::attributes() const {
    static const Attributes none;
    return d_ ? d_->attributes : none;
}

bool Node::hasDelta() const { return d_ && d_->delta.has_value(); }

const TextDelta& Node::delta() const { return hasDelta() ? *d_->delta : emptyDelta(); }

const std::optional<TextDelta>& Node::optionalDelta() const {
    static const std::optional<TextDelta> none;
    return d_ ? d_->delta : none;
}

QString Node::plainText() const { return hasDelta() ? d_->delta->plainText() : QString(); }

const ChildList& Node::children() const {
    static const ChildList none;
    return d_ ? d_->children : none;
}

quint64 Node::key() const { return d_ ? d_->key : 0; }

// The key is part of the data passed in, so the callers decide whether it survives; they all carry
// it over.
Node Node::withData(Data data) const { return Node(std::make_shared<const Data>(std::move(data))); }

Node Node::withType(const QString& type) const {
    Data data = *d_;
    data.type = type;
    return withData(std::move(data));
}

Node Node::withAttributes(const Attributes& attributes) const {
    Data data = *d_;
    data.attributes = attributes;
    return withData(std::move(data));
}

Node Node::withDelta(std::optional<TextDelta> delta) const {
    // Built field by field so the old text is not copied only to be dropped.
    return withData(Data{d_->type, d_->attributes, std::move(delta), d_->children, d_->key});
}

// The braces follow the field order of Data. A field added at its end would silently fall back to
// its default here and in withDelta, so both need extending with it.
Node Node::withChildren(const ChildList& children) const {
    return withData(Data{d_->type, d_->attributes, d_->delta, children, d_->key});
}

// Visits the whole subtree, since each descendant needs its own new key; text and attributes stay
// equal.
Node Node::copy() const {
    if (!d_) {
        return {};
    }
    std::vector<Node> copies;
    children().forEach([&](const Node& c) { copies.push_back(c.copy()); });
    return create(d_->type, d_->attributes, d_->delta, copies);
}

// Follows pointers into the shared data, so no handle is copied until the result.
Node Node::at(const Path& path) const {
    const Node* current = this;
    for (int index : path) {
        if (!current->isValid() || index < 0 || index >= current->childCount()) {
            return {};
        }
        current = &current->child(index);
    }
    return *current;
}

// For path [2,0] the chain holds this node and its child 2. The new node goes into slot 0 of child
// 2, and that result into slot 2 of this node. Ancestors keep their keys and the siblings stay
// shared.
Node Node::replacedAt(const Path& path, const Node& node) const {
    if (path.isEmpty()) {
        return node;
    }
    // Walk down recording the chain, then rebuild it bottom-up.
    std::vector<Node> chain;
    chain.reserve(static_cast<std::size_t>(path.size()));
    const Node* current = this;
    for (int index : path) {
        if (index < 0 || index >= current->childCount()) {
            throw EditorError::invalidPath(pathText(path));
        }
        chain.push_back(*current);
        current = &current->child(index);
    }
    Node result = node;
    // The index is signed, so the countdown can pass 0 and end the loop.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const Node& parent = chain[static_cast<std::size_t>(i)];
        result = parent.withChildren(parent.children().replaced(path[i], result));
    }
    return result;
}

bool Node::sameContent(const Node& other) const {
    // Shared data settles the comparison without descending, which makes unchanged subtrees cheap.
    // Two invalid nodes also end here as equal.
    if (d_ == other.d_) {
        return true;
    }
    if (!d_ || !other.d_) {
        return false;
    }
    if (d_->type != other.d_->type || !(d_->attributes == other.d_->attributes) || d_->delta != other.d_->delta ||
        childCount() != other.childCount()) {
        return false;
    }
    // The child counts were found equal above, so the index is valid on both sides.
    for (int i = 0; i < childCount(); ++i) {
        if (!child(i).sameContent(other.child(i))) {
            return false;
        }
    }
    return true;
}

json::Json Node::toJson() const {
    json::Json object = json::Json::object();
    object["type"] = json::toUtf8(type());
    json::Json data = attributes().toJson();
    if (hasDelta()) {
        data[json::toUtf8(names::delta)] = delta().toJson();
    }
    object["data"] = std::move(data);
    if (childCount() > 0) {
        json::Json list = json::Json::array();
        children().forEach([&](const Node& c) { list.push_back(c.toJson()); });
        object["children"] = std::move(list);
    }
    return object;
}

// Missing or wrongly typed "data" and "children" count as empty, but one child without a text
// "type" makes the whole read throw.
Node Node::fromJson(const json::Json& object) {
    if (!object.is_object() || !object.contains("type") || !object["type"].is_string()) {
        throw EditorError::invalidOperation(QStringLiteral("A node needs a text \"type\"."));
    }
    const QString type = json::toQString(object["type"].get<std::string>());
    Attributes attributes;
    std::optional<TextDelta> delta;
    if (object.contains("data") && object["data"].is_object()) {
        // A copy, because the text is taken out of it below.
        json::Json data = object["data"];
        const std::string deltaKey = json::toUtf8(names::delta);
        if (data.contains(deltaKey)) {
            delta = TextDelta::fromJson(data[deltaKey]);
            // The text lives in the node's delta, so it must not also turn up among the
            // attributes.
            data.erase(deltaKey);
        }
        attributes = Attributes::fromJson(data);
    }
    std::vector<Node> children;
    if (object.contains("children") && object["children"].is_array()) {
        for (const json::Json& child : object["children"]) {
            children.push_back(fromJson(child));
        }
    }
    return create(type, attributes, std::move(delta), children);
}

}  // namespace quillory::editor
