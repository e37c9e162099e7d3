#pragma once
// The right-and-down layout: each depth is one column, 46 to the right of the
// widest card of the column before; rows follow a depth-first walk, so a
// parent stands level with its first child and leaves stack downward 14 apart.

#include "shared/tree_canvas/tree_canvas_graph.h"

namespace quillory::tree_canvas {

class RightDownTreeAlgorithm : public TreeLayoutAlgorithm {
public:
    static constexpr double kColumnGap = 46;
    static constexpr double kRowGap = 14;

    explicit RightDownTreeAlgorithm(double columnGap = kColumnGap, double rowGap = kRowGap)
        : columnGap_(columnGap), rowGap_(rowGap) {}

    double columnGap() const { return columnGap_; }
    double rowGap() const { return rowGap_; }

    QSizeF run(TreeCanvasGraph& graph) const override;

private:
    double columnGap_;
    double rowGap_;
};

}  // namespace quillory::tree_canvas
