#pragma once
// What every map card puts around its own painting: the size the layout
// reserves (the card plus the toggle strip on its outgoing side), the
// selection ring, the collapse toggle and the press, tap and long-press
// gestures. Each map draws its card; this frame is the same on all of them.

#include "shared/tree_canvas/tree_canvas_types.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeCanvasView;
class TreeSelection;

struct TreeMapCardToggle {
    bool collapsed = false;
    TreeToggleColors colors;
    QString tooltip;
    QString objectName;
};

struct TreeMapCardFrame {
    // The card without its toggle strip.
    QRectF cardRect;
    TreeEdgeAxis axis = TreeEdgeAxis::Horizontal;
    // No ring without a selection (a drag ghost, a card tested for its look).
    TreeSelection* selection = nullptr;
    QColor selectionColor;
    double selectionRadius = 0;
    std::optional<TreeMapCardToggle> toggle;
};

// Sizes the card and gives it its ring, toggle and gestures; view may be null.
void frameTreeMapCard(TreeCanvasCardItem* card, const TreeMapCardFrame& frame, const TreeCardActions& actions,
                      TreeCanvasView* view);

}  // namespace quillory::tree_canvas
