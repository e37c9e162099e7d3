/*
 * Puts a canvas, a drag controller, a drag overlay and zoom controls together into one pane. A
 * card's gesture callbacks lead to startNodeDrag, the controller's update and endNodeDrag; the
 * controller then asks the pane through callbacks whether a node may move and where it was
 * dropped. The canvas is built first because the other three are given it.
 */
#include "shared/tree_canvas/tree_map_pane.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_card_gestures.h"
#include "shared/tree_canvas/tree_drag_overlay.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include <QPointer>
#include <QResizeEvent>

namespace quillory::tree_canvas {

TreeMapPane::TreeMapPane(const TreeMapPaneSetup& setup, TreeMapToolbar toolbar, QWidget* parent)
    : QWidget(parent), toolbar_(std::move(toolbar)) {
    setObjectName(setup.objectName);
    view_ = new TreeCanvasView(this);
    view_->setObjectName(setup.canvasKeyPrefix + QString::number(view_->generation()));
    view_->setEdgePen(TreeCanvasView::edgePenFor(cards::cardTheme().scheme()));
    // A restart of the canvas is a fresh canvas: its name follows the generation.
    connect(view_, &TreeCanvasView::contentBuilt, this, [this, prefix = setup.canvasKeyPrefix] {
        view_->setObjectName(prefix + QString::number(view_->generation()));
    });

    // The callbacks hold a guarded pointer, which turns null once the pane is destroyed; they then
    // refuse the drag, skip the reorder or give no ghost. They reach pure virtual methods, so none
    // may run before the derived map is constructed.
    const QPointer<TreeMapPane> self(this);
    drag_ = new TreeDragReorderController(
        treeDragInputsOver(
            view_, [self](const QString& id) { return self && self->canReorderNode(id); },
            [self](const QString& id, int index) {
                if (self) self->reorderNode(id, index);
            }),
        this);
    overlay_ = new TreeDragOverlay(
        view_, drag_,
        [self](const QString& id, TreeEdgeAxis axis) -> std::unique_ptr<TreeCanvasCardItem> {
            return self ? self->dragGhost(id, axis) : nullptr;
        },
        setup.dropHereText);
    controls_ = new TreeCanvasControls(view_, setup.controls, this);
    if (!setup.controlsObjectName.isEmpty()) controls_->setObjectName(setup.controlsObjectName);
}

TreeMapPane::~TreeMapPane() = default;

void TreeMapPane::forgetLayout() { view_->forgetLayoutSignature(); }

void TreeMapPane::setToolbarShown(bool shown) {
    toolbarShown_ = shown;
    controls_->placeInParent(toolbarShown_);
}

void TreeMapPane::startNodeDrag(const QString& nodeId, QPointF global) {
    drag_->startFromLongPress(nodeId, global, toolbar_.setNodeId);
}

void TreeMapPane::endNodeDrag() {
    // A toolbar without a nodeId getter counts as showing no node.
    drag_->endFromLongPress(toolbar_.nodeId ? toolbar_.nodeId() : std::nullopt, toolbar_.setNodeId);
}

// Replaces the three drag callbacks in actions. Only the start carries the node id; move and end
// act on whatever drag the controller has running.
void TreeMapPane::addDragActions(TreeCardActions& actions, const QString& nodeId) {
    const QPointer<TreeMapPane> self(this);
    actions.onDragStart = [self, nodeId](QPointF global) {
        if (self) self->startNodeDrag(nodeId, global);
    };
    actions.onDragMove = [self](QPointF global) {
        if (self) self->drag_->update(global);
    };
    actions.onDragEnd = [self] {
        if (self) self->endNodeDrag();
    };
}

void TreeMapPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The canvas takes the whole pane before the controls are placed again, with the toolbar state
    // last set.
    view_->setGeometry(rect());
    controls_->placeInParent(toolbarShown_);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_map_pane.cpp"
