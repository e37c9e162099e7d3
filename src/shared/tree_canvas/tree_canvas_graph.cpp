/*
 * Stores nodes and edges in plain vectors and answers look-ups by scanning them. Edges refer to
 * nodes by index, and since nodes are only appended, an index stays valid for the graph's
 * lifetime. Both addEdge() forms end in the same range check, which the whole-graph passes rely on
 * when they index without checking.
 */
#include "shared/tree_canvas/tree_canvas_graph.h"

#include <algorithm>

namespace quillory::tree_canvas {

int TreeCanvasGraph::addNode(const QString& id, QSizeF size, QPointF position) {
    nodes_.push_back(TreeCanvasNode{id, size, position});
    return nodeCount() - 1;
}

void TreeCanvasGraph::addEdge(int source, int destination) {
    // Also catches the -1 that indexOf() gives for an unknown id, so an edge to a missing node is
    // dropped silently.
    if (source < 0 || destination < 0 || source >= nodeCount() || destination >= nodeCount()) {
        return;
    }
    edges_.push_back(TreeCanvasEdge{source, destination});
}

void TreeCanvasGraph::addEdge(const QString& sourceId, const QString& destinationId) {
    addEdge(indexOf(sourceId), indexOf(destinationId));
}

// A linear scan, so code that visits many nodes does better to keep indexes.
int TreeCanvasGraph::indexOf(const QString& id) const {
    for (int index = 0; index < nodeCount(); ++index) {
        if (nodes_[static_cast<std::size_t>(index)].id == id) {
            return index;
        }
    }
    return -1;
}

// The pointer leads into the node vector; a later addNode() may reallocate it and leave the
// pointer dangling.
const TreeCanvasNode* TreeCanvasGraph::node(const QString& id) const {
    const int index = indexOf(id);
    return index < 0 ? nullptr : &nodeAt(index);
}

std::vector<int> TreeCanvasGraph::predecessors(int index) const {
    std::vector<int> found;
    for (const TreeCanvasEdge& edge : edges_) {
        if (edge.destination == index) {
            found.push_back(edge.source);
        }
    }
    return found;
}

std::vector<int> TreeCanvasGraph::successors(int index) const {
    std::vector<int> found;
    for (const TreeCanvasEdge& edge : edges_) {
        if (edge.source == index) {
            found.push_back(edge.destination);
        }
    }
    return found;
}

// Has one list per node, empty for leaves. Repeated edges appear repeatedly.
std::vector<std::vector<int>> TreeCanvasGraph::successorLists() const {
    std::vector<std::vector<int>> lists(nodes_.size());
    for (const TreeCanvasEdge& edge : edges_) {
        lists[static_cast<std::size_t>(edge.source)].push_back(edge.destination);
    }
    return lists;
}

// An edge from a node to itself also sets its flag.
std::vector<bool> TreeCanvasGraph::predecessorFlags() const {
    std::vector<bool> flags(nodes_.size(), false);
    for (const TreeCanvasEdge& edge : edges_) {
        flags[static_cast<std::size_t>(edge.destination)] = true;
    }
    return flags;
}

QRectF TreeCanvasGraph::bounds() const {
    if (nodes_.empty()) {
        return {};
    }
    // Starting from the first card rather than an empty rectangle keeps the origin out: a single
    // card at (100, 50) gives bounds that begin there.
    QRectF united = nodes_.front().rect();
    for (const TreeCanvasNode& node : nodes_) {
        const QRectF rect = node.rect();
        // QRectF::united skips empty rectangles; a zero-sized card still counts.
        united.setLeft(std::min(united.left(), rect.left()));
        united.setTop(std::min(united.top(), rect.top()));
        united.setRight(std::max(united.right(), rect.right()));
        united.setBottom(std::max(united.bottom(), rect.bottom()));
    }
    return united;
}

}  // namespace quillory::tree_canvas
