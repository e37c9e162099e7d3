#pragma once
// The map graph of a tree's shown nodes: one node per shown node in its
// order, then one edge from each shown parent to its child, and the ids of
// the nodes that have children (their cards carry a collapse toggle). A shown
// node is anything with `node->id`, `node->children` and `parentId` (empty
// for the root).

#include "shared/tree_canvas/tree_canvas_graph.h"

#include <QSet>
#include <QString>

#include <vector>

namespace quillory::tree_canvas {

template <class Shown>
void addShownTree(TreeCanvasGraph& graph, const std::vector<Shown>& shown, QSet<QString>& withChildren) {
    for (const Shown& each : shown) {
        graph.addNode(each.node->id);
        if (!each.node->children.empty()) withChildren.insert(each.node->id);
    }
    for (const Shown& each : shown) {
        if (!each.parentId.isEmpty()) graph.addEdge(each.parentId, each.node->id);
    }
}

}  // namespace quillory::tree_canvas
