#pragma once
// The tidy tree for cards of different sizes, in linear time: a parent is
// centred over its first and last child, siblings keep 18 between their card
// edges, neighbouring subtrees 26 at every depth, and each level is as deep as
// its largest card with 52 to the next. Left-to-right is the same layout with
// the axes exchanged. The root is the first node without a predecessor;
// further roots (and nodes no root reaches) stand beside the first tree.

#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <memory>

namespace quillory::tree_canvas {

struct TidyTreeConfiguration {
    double siblingSeparation = 18;
    double levelSeparation = 52;
    double subtreeSeparation = 26;
    // Top-to-bottom unless leftRight.
    bool leftToRight = false;

    // The configuration every tree workspace uses for the orientation.
    static TidyTreeConfiguration forOrientation(TreeOrientation orientation);
};

class TidyTreeLayout : public TreeLayoutAlgorithm {
public:
    explicit TidyTreeLayout(TidyTreeConfiguration configuration = {}) : configuration_(configuration) {}

    const TidyTreeConfiguration& configuration() const { return configuration_; }
    QSizeF run(TreeCanvasGraph& graph) const override;

private:
    TidyTreeConfiguration configuration_;
};

// The layout every tree workspace runs for the orientation: right-down
// columns (46 apart, rows 14) for rightDown, else this tidy tree.
std::shared_ptr<const TreeLayoutAlgorithm> treeLayoutFor(TreeOrientation orientation);

}  // namespace quillory::tree_canvas
