#pragma once
// What a press, a tap and a long press on a tree canvas card do, the same on
// every map: the press selects at once (so the toolbar shows while the
// pointer is still down), a tap opens the node only when it was already the
// selected one at the press, and a long press hands its moves to the drag.

#include <QPointF>

#include <functional>

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeSelection;

struct TreeCardActions {
    std::function<void()> onSelect;
    std::function<void()> onOpen;
    std::function<void()> onToggle;
    // Absent on ghosts and on nodes that never drag.
    std::function<void(QPointF global)> onDragStart;
    std::function<void(QPointF global)> onDragMove;
    std::function<void()> onDragEnd;
};

// selection may be null: then no tap opens the node.
void bindTreeCardGestures(TreeCanvasCardItem* card, TreeSelection* selection, const TreeCardActions& actions);

}  // namespace quillory::tree_canvas
