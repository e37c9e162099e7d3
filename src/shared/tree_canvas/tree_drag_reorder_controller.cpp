/*
 * Turns a long press and its moves into a new place for a node among its siblings. begin() checks
 * that the node can move and records where it was grabbed, update() computes a fresh session for
 * each pointer position, and end() reports the new index if it changed. Hit testing works in scene
 * coordinates, reached through the inverse viewport matrix, while the session's points are mapped
 * back to canvas coordinates for drawing. Both a new session and its clearing are announced by
 * changed.
 */
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include "shared/tree_canvas/tree_edge_renderer.h"
#include "shared/tree_canvas/tree_viewport_math.h"

#include <algorithm>
#include <vector>

namespace quillory::tree_canvas {

namespace {

// Where the parent's edges start: every parent card carries the toggle strip.
QPointF outgoingAnchorOf(const TreeCanvasNode& parent, TreeEdgeAxis axis) {
    // The edge starts at the inner side of the strip, which lies along the right of the card on a
    // horizontal axis and along the bottom on a vertical one.
    const QRectF rect = parent.rect();
    return axis == TreeEdgeAxis::Horizontal ? QPointF(rect.right() - kToggleStrip, rect.center().y())
                                            : QPointF(rect.center().x(), rect.bottom() - kToggleStrip);
}

// From the card's top left corner to the middle of its left or top edge, where the link arrives.
QPointF incomingAnchorOffset(QSizeF size, TreeEdgeAxis axis) {
    return axis == TreeEdgeAxis::Horizontal ? QPointF(0, size.height() / 2) : QPointF(size.width() / 2, 0);
}

}  // namespace

TreeDragReorderController::TreeDragReorderController(TreeDragInputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)) {}

// Gives nothing if the pointer has no canvas position or the matrix cannot be inverted. The
// viewportMatrix input is called unchecked and must be set, unlike the other inputs.
std::optional<QPointF> TreeDragReorderController::scenePoint(QPointF global) const {
    const std::optional<QPointF> local = inputs_.toCanvasLocal ? inputs_.toCanvasLocal(global) : std::nullopt;
    if (!local) {
        return std::nullopt;
    }
    bool invertible = false;
    const QTransform inverse = inputs_.viewportMatrix().inverted(&invertible);
    if (!invertible) {
        return std::nullopt;
    }
    return inverse.map(*local);
}

bool TreeDragReorderController::begin(const QString& nodeId, QPointF global) {
    if (inputs_.canDrag && !inputs_.canDrag(nodeId)) {
        return false;
    }
    const TreeCanvasGraph* graph = inputs_.graph ? inputs_.graph() : nullptr;
    if (!graph) {
        return false;
    }
    const int node = graph->indexOf(nodeId);
    if (node < 0) {
        return false;
    }
    // A node without a predecessor has no siblings to move among, and an only child has no other
    // place, so both refuse the drag. With several predecessors the first counts as the parent.
    const std::vector<int> predecessors = graph->predecessors(node);
    if (predecessors.empty()) {
        return false;
    }
    const int parent = predecessors.front();
    const std::vector<int> siblings = graph->successors(parent);
    if (siblings.size() < 2) {
        return false;
    }
    const std::optional<QPointF> scene = scenePoint(global);
    if (!scene) {
        return false;
    }
    const auto found = std::find(siblings.begin(), siblings.end(), node);
    if (found == siblings.end()) {
        return false;
    }
    // Stored only after all checks have passed, so a refused begin() leaves the members as they
    // were.
    nodeId_ = nodeId;
    dragged_ = node;
    parent_ = parent;
    startIndex_ = static_cast<int>(found - siblings.begin());
    // Keeps the card under the same spot of the pointer. Grabbed at (130, 60) with the card at
    // (100, 40), the offset is (30, 20); a pointer at (200, 100) then puts the ghost at scene
    // (170, 80).
    grabOffset_ = *scene - graph->nodeAt(node).position;
    // Creates the first session at once, so the ghost appears before the pointer moves.
    update(global);
    return true;
}

void TreeDragReorderController::update(QPointF global) {
    const TreeCanvasGraph* graph = inputs_.graph ? inputs_.graph() : nullptr;
    if (dragged_ < 0 || parent_ < 0 || nodeId_.isEmpty() || !graph || dragged_ >= graph->nodeCount()
        || parent_ >= graph->nodeCount()) {
        return;
    }
    const std::optional<QPointF> scene = scenePoint(global);
    if (!scene) {
        // The previous session stays in force, with its slot, until a position can be worked out
        // again.
        return;
    }
    const QPointF p = *scene;
    const TreeEdgeAxis axis = inputs_.axis ? inputs_.axis() : TreeEdgeAxis::Horizontal;
    const bool horizontal = axis == TreeEdgeAxis::Horizontal;
    const QTransform matrix = inputs_.viewportMatrix();
    const double scale = largestAxisScale(matrix);
    const TreeCanvasNode& dragged = graph->nodeAt(dragged_);

    TreeDragSession session;
    session.nodeId = nodeId_;
    session.axis = axis;
    session.scale = scale;
    session.ghostOrigin = matrix.map(p - grabOffset_);
    session.outgoingAnchor = matrix.map(outgoingAnchorOf(graph->nodeAt(parent_), axis));
    // The size is in scene units and the origin already in canvas ones, hence the scaling before
    // the two are added.
    session.incomingAnchor = session.ghostOrigin + incomingAnchorOffset(dragged.size * scale, axis);

    std::vector<int> others;
    for (int sibling : graph->successors(parent_)) {
        if (sibling != dragged_) {
            others.push_back(sibling);
        }
    }
    if (others.empty()) {
        emitSession(session);
        return;
    }

    // The lane: the cross extent of the siblings, the dragged one at its laid-out place.
    const auto laneStartOf = [&](const TreeCanvasNode& node) { return horizontal ? node.position.x() : node.position.y(); };
    const auto laneEndOf = [&](const TreeCanvasNode& node) {
        return laneStartOf(node) + (horizontal ? node.size.width() : node.size.height());
    };
    double laneStart = laneStartOf(dragged);
    double laneEnd = laneEndOf(dragged);
    for (int other : others) {
        laneStart = std::min(laneStart, laneStartOf(graph->nodeAt(other)));
        laneEnd = std::max(laneEnd, laneEndOf(graph->nodeAt(other)));
    }
    // Dividing by the scale keeps the margin the same width on screen: at scale 0.5 it spans twice
    // as many scene units.
    const double margin = scale > 0 ? kLaneMargin / scale : kLaneMargin;
    const double cross = horizontal ? p.x() : p.y();
    // Too far to the side: the ghost and link still follow the pointer, but without a drop index
    // releasing here leaves the order alone.
    if (cross < laneStart - margin || cross > laneEnd + margin) {
        emitSession(session);
        return;
    }

    const double along = horizontal ? p.y() : p.x();
    // Counts the siblings whose centre the pointer has passed, leaving out the dragged one, so the
    // result is its index once it has been taken out. Dragging B of A, B, C, D to between the
    // centres of C and D gives 2, for A, C, B, D. Stopping at the first centre beyond relies on
    // successors being laid out in order.
    int drop = 0;
    for (int other : others) {
        const QRectF rect = graph->nodeAt(other).rect();
        if ((horizontal ? rect.center().y() : rect.center().x()) > along) {
            break;
        }
        ++drop;
    }
    double line = 0;
    // The line goes just before the card that would follow, or just after the last one when the
    // drop is at the end.
    if (drop < static_cast<int>(others.size())) {
        const QRectF next = graph->nodeAt(others[static_cast<std::size_t>(drop)]).rect();
        line = (horizontal ? next.top() : next.left()) - kSlotOffset;
    } else {
        const QRectF last = graph->nodeAt(others.back()).rect();
        line = (horizontal ? last.bottom() : last.right()) + kSlotOffset;
    }
    TreeDragDropSlot slot;
    slot.horizontalAxis = horizontal;
    slot.lineStart = matrix.map(horizontal ? QPointF(laneStart, line) : QPointF(line, laneStart));
    slot.lineEnd = matrix.map(horizontal ? QPointF(laneEnd, line) : QPointF(line, laneEnd));
    session.slot = slot;
    session.dropIndex = drop;
    emitSession(session);
}

void TreeDragReorderController::startFromLongPress(const QString& nodeId, QPointF global,
                                                   const ToolbarSetter& setToolbarNodeId) {
    // Hides the toolbar before begin() announces the first session; if the drag is refused, the
    // toolbar comes back for the same node.
    if (setToolbarNodeId) setToolbarNodeId(std::nullopt);
    if (!begin(nodeId, global) && setToolbarNodeId) setToolbarNodeId(nodeId);
}

void TreeDragReorderController::endFromLongPress(std::optional<QString> toolbarNodeId,
                                                 const ToolbarSetter& setToolbarNodeId) {
    // Read before end(), which clears the session. A drag that ran brings the toolbar back on the
    // dragged node, otherwise the caller's value is used.
    const std::optional<QString> shown = session_ ? std::optional<QString>(session_->nodeId) : std::move(toolbarNodeId);
    end();
    if (shown && setToolbarNodeId) setToolbarNodeId(shown);
}

void TreeDragReorderController::end() {
    const QString id = nodeId_;
    const int start = startIndex_;
    // A plain index, not a copied optional: GCC's -O2 took the copy's payload for unset.
    const int drop = session_ && session_->dropIndex ? *session_->dropIndex : start;
    // Runs before onReorder, with id and index already copied, so the callback may change the
    // graph or start another drag without meeting old state. An end() with no drag running finds
    // an empty id and reorders nothing.
    reset();
    if (!id.isEmpty() && drop != start && inputs_.onReorder) {
        inputs_.onReorder(id, drop);
    }
}

void TreeDragReorderController::emitSession(TreeDragSession session) {
    // Stored before the signal, because listeners read the session back from the controller.
    session_ = std::move(session);
    Q_EMIT changed();
}

void TreeDragReorderController::reset() {
    session_.reset();
    nodeId_.clear();
    // Indices of -1 make update() ignore moves until the next successful begin().
    dragged_ = -1;
    parent_ = -1;
    startIndex_ = 0;
    grabOffset_ = {};
    Q_EMIT changed();
}

}  // namespace quillory::tree_canvas

#include "moc_tree_drag_reorder_controller.cpp"
