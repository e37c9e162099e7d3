/*
 * Lays a graph out as a tree growing rightwards: depth picks the column, and a depth-first walk
 * hands out rows from the top down. The walk only records depths and y positions; run() then sizes
 * the columns from the widest node in each and writes the positions back to the graph.
 */
#include "shared/tree_canvas/right_down_tree_algorithm.h"

#include <algorithm>
#include <vector>

namespace quillory::tree_canvas {

namespace {

class RightDownWalk {
public:
    RightDownWalk(const TreeCanvasGraph& graph, double rowGap)
        : graph_(graph), successors_(graph.successorLists()), rowGap_(rowGap),
          depth_(static_cast<std::size_t>(graph.nodeCount()), -1), y_(depth_.size(), 0.0),
          visited_(depth_.size(), false) {}

    // Places the subtree of node and returns its y. A parent shares the row of its first child,
    // and later children go below.
    double visit(int node, int depth) {
        const auto at = static_cast<std::size_t>(node);
        depth_[at] = depth;  // a node reached again takes the depth of its last visit
        // A child may have been placed through an earlier sibling's subtree after the list of
        // children was made. Returning here keeps its row and uses up no new one.
        if (visited_[at]) {
            return cursor_;
        }
        visited_[at] = true;
        std::vector<int> children;
        for (int child : successors_[at]) {
            if (!visited_[static_cast<std::size_t>(child)]) {
                children.push_back(child);
            }
        }
        const double height = graph_.nodeAt(node).size.height();
        if (children.empty()) {
            y_[at] = cursor_;
            cursor_ += height + rowGap_;
            return y_[at];
        }
        const double first = visit(children.front(), depth + 1);
        for (std::size_t index = 1; index < children.size(); ++index) {
            visit(children[index], depth + 1);
        }
        y_[at] = first;
        // A parent taller than its children's rows pushes the next row down. With a gap of 10, two
        // leaves 20 high end at cursor 60; a parent 80 high at y 0 moves it to 90.
        cursor_ = std::max(cursor_, first + height + rowGap_);
        return first;
    }

    // Nodes the walk did not reach go into the first column, below the tree.
    void stackUnreached() {
        for (int node = 0; node < graph_.nodeCount(); ++node) {
            const auto at = static_cast<std::size_t>(node);
            if (!visited_[at]) {
                depth_[at] = 0;
                y_[at] = cursor_;
                cursor_ += graph_.nodeAt(node).size.height() + rowGap_;
            }
        }
    }

    int depthOf(int node) const { return depth_[static_cast<std::size_t>(node)]; }
    double yOf(int node) const { return y_[static_cast<std::size_t>(node)]; }

private:
    const TreeCanvasGraph& graph_;
    std::vector<std::vector<int>> successors_;
    double rowGap_;
    // Must stay declared before y_ and visited_, which take their size from it during
    // initialisation.
    std::vector<int> depth_;
    std::vector<double> y_;
    std::vector<bool> visited_;
    // The y of the next free row; it never moves up.
    double cursor_ = 0;
};

}  // namespace

QSizeF RightDownTreeAlgorithm::run(TreeCanvasGraph& graph) const {
    if (graph.isEmpty()) {
        graph.setSize({});
        return {};
    }
    const std::vector<bool> hasPredecessor = graph.predecessorFlags();
    const auto firstRoot = std::find(hasPredecessor.begin(), hasPredecessor.end(), false);
    // When each node has a predecessor, as in a pure cycle, node 0 serves as the root.
    const int root = firstRoot == hasPredecessor.end() ? 0 : static_cast<int>(firstRoot - hasPredecessor.begin());

    RightDownWalk walk(graph, rowGap_);
    walk.visit(root, 0);
    // Has to run before the columns are measured: it replaces the depth of -1 on unreached nodes,
    // which would be a wrong index below.
    walk.stackUnreached();

    int deepest = 0;
    for (int node = 0; node < graph.nodeCount(); ++node) {
        deepest = std::max(deepest, walk.depthOf(node));
    }
    std::vector<double> columnWidth(static_cast<std::size_t>(deepest) + 1, 0.0);
    for (int node = 0; node < graph.nodeCount(); ++node) {
        double& width = columnWidth[static_cast<std::size_t>(walk.depthOf(node))];
        width = std::max(width, graph.nodeAt(node).size.width());
    }
    std::vector<double> columnX(columnWidth.size(), 0.0);
    for (std::size_t depth = 1; depth < columnX.size(); ++depth) {
        // Widths of 100, 60 and 40 with a gap of 20 give x positions 0, 120 and 200.
        columnX[depth] = columnX[depth - 1] + columnWidth[depth - 1] + columnGap_;
    }
    for (int node = 0; node < graph.nodeCount(); ++node) {
        graph.nodeAt(node).position = QPointF(columnX[static_cast<std::size_t>(walk.depthOf(node))], walk.yOf(node));
    }
    const QRectF bounds = graph.bounds();
    // The right and bottom edges serve as the size because the layout starts at 0, 0.
    const QSizeF size(bounds.right(), bounds.bottom());
    graph.setSize(size);
    return size;
}

}  // namespace quillory::tree_canvas
