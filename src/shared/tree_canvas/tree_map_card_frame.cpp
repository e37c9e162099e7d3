/*
 * Fits out a map card in one call: it sets the node size, then adds the ring, the toggle and the
 * gestures as far as the frame asks for them.
 */
#include "shared/tree_canvas/tree_map_card_frame.h"

#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_selection_painter.h"

namespace quillory::tree_canvas {

void frameTreeMapCard(TreeCanvasCardItem* card, const TreeMapCardFrame& frame, const TreeCardActions& actions,
                      TreeCanvasView* view) {
    // The strip widens the node but not cardRect, which the ring is given. A 180 x 60 card with a
    // toggle becomes 204 x 60 on a horizontal axis and 180 x 84 on a vertical one.
    QSizeF size = frame.cardRect.size();
    if (frame.toggle) {
        if (frame.axis == TreeEdgeAxis::Horizontal) {
            size.rwidth() += kToggleStrip;
        } else {
            size.rheight() += kToggleStrip;
        }
    }
    card->setNodeSize(size);
    if (frame.selection) {
        new TreeSelectionPainter(card, frame.selection, card->nodeId(), frame.cardRect, frame.selectionColor,
                                 frame.selectionRadius);
    }
    if (frame.toggle) {
        auto* toggle = new TreeNodeCollapseToggle(card, frame.axis, frame.toggle->collapsed, frame.toggle->colors,
                                                  frame.toggle->tooltip, actions.onToggle, view,
                                                  TreeNodeCollapseToggle::Sizing::WholeBox);
        toggle->setObjectName(frame.toggle->objectName);
    }
    bindTreeCardGestures(card, frame.selection, actions);
}

}  // namespace quillory::tree_canvas
