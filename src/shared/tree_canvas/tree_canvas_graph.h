#pragma once
// The graph a tree canvas shows: nodes keyed by id text in insertion order,
// each with the size its card measured and the position a layout gave it, and
// directed edges (parent to child) in insertion order. Layouts and the drag
// controller work on it directly; a workspace rebuilds it from its own tree.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace quillory::tree_canvas {

struct TreeCanvasNode {
    QString id;
    QSizeF size;
    QPointF position;

    QRectF rect() const { return {position, size}; }
};

// Node indexes of the graph it belongs to.
struct TreeCanvasEdge {
    int source = -1;
    int destination = -1;
};

class TreeCanvasGraph {
public:
    // The index of the new node; ids need not be unique (look-ups take the first).
    int addNode(const QString& id, QSizeF size = {}, QPointF position = {});
    // Ignored when either index is outside the graph.
    void addEdge(int source, int destination);
    // By id: the first node of each id.
    void addEdge(const QString& sourceId, const QString& destinationId);

    const std::vector<TreeCanvasNode>& nodes() const { return nodes_; }
    const std::vector<TreeCanvasEdge>& edges() const { return edges_; }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    bool isEmpty() const { return nodes_.empty(); }

    TreeCanvasNode& nodeAt(int index) { return nodes_[static_cast<std::size_t>(index)]; }
    const TreeCanvasNode& nodeAt(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
    // The first node whose id equals id, or -1.
    int indexOf(const QString& id) const;
    // The first node whose id equals id, or null.
    const TreeCanvasNode* node(const QString& id) const;

    // Sources of the edges into the node, in edge order.
    std::vector<int> predecessors(int index) const;
    // Destinations of the edges out of the node, in edge order.
    std::vector<int> successors(int index) const;
    // The successors of every node in one pass, for walks over the whole graph.
    std::vector<std::vector<int>> successorLists() const;
    // Whether each node has at least one predecessor.
    std::vector<bool> predecessorFlags() const;

    // The union of the node rectangles; empty for an empty graph.
    QRectF bounds() const;
    // The size a layout reported for it.
    QSizeF size() const { return size_; }
    void setSize(QSizeF size) { size_ = size; }

private:
    std::vector<TreeCanvasNode> nodes_;
    std::vector<TreeCanvasEdge> edges_;
    QSizeF size_;
};

// What arranges a graph: writes every node's position and returns the size of
// the laid-out graph.
class TreeLayoutAlgorithm {
public:
    virtual ~TreeLayoutAlgorithm() = default;
    virtual QSizeF run(TreeCanvasGraph& graph) const = 0;
};

}  // namespace quillory::tree_canvas
