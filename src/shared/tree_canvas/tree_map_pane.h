#pragma once
// The frame of every map on the tree canvas: the canvas named by its
// generation, the long-press drag that reorders a node with its ghost and
// drop slot, the zoom controls that move up above a toolbar along the
// bottom. A map derives from it and says which nodes move, how a move is
// applied and what a ghost looks like; it builds its own cards.

#include "shared/tree_canvas/tree_canvas_controls.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeCanvasView;
class TreeDragOverlay;
class TreeDragReorderController;
struct TreeCardActions;

struct TreeMapPaneSetup {
    QString objectName;
    // The canvas is named this followed by its generation.
    QString canvasKeyPrefix;
    QString dropHereText;
    TreeCanvasControlsTexts controls;
    // Empty leaves the controls unnamed.
    QString controlsObjectName;
};

// The node toolbar of the map's owner, which a long press shows or hides.
struct TreeMapToolbar {
    std::function<std::optional<QString>()> nodeId;
    std::function<void(std::optional<QString> id)> setNodeId;
};

class TreeMapPane : public QWidget {
    Q_OBJECT

public:
    TreeMapPane(const TreeMapPaneSetup& setup, TreeMapToolbar toolbar, QWidget* parent = nullptr);
    ~TreeMapPane() override;

    TreeCanvasView* canvas() const { return view_; }
    TreeDragReorderController* dragController() const { return drag_; }
    TreeCanvasControls* controls() const { return controls_; }

    // A new graph: the next build lays out and fits afresh.
    void forgetLayout();
    // Moves the zoom controls up above a toolbar along the bottom.
    void setToolbarShown(bool shown);

    // The long press of a card, also driven by tests: a node that moves
    // starts a drag, any other shows its toolbar.
    virtual void startNodeDrag(const QString& nodeId, QPointF global);
    void endNodeDrag();
    virtual bool canReorderNode(const QString& nodeId) const = 0;

protected:
    // The drop of a dragged node at index among the parent's shown children.
    virtual void reorderNode(const QString& nodeId, int index) = 0;
    // The card that follows the pointer; null draws none.
    virtual std::unique_ptr<TreeCanvasCardItem> dragGhost(const QString& nodeId, TreeEdgeAxis axis) const = 0;

    // A card's long press, handed to this map's drag.
    void addDragActions(TreeCardActions& actions, const QString& nodeId);
    const TreeMapToolbar& toolbar() const { return toolbar_; }

    void resizeEvent(QResizeEvent* event) override;

private:
    TreeMapToolbar toolbar_;
    TreeCanvasView* view_ = nullptr;
    TreeDragReorderController* drag_ = nullptr;
    TreeDragOverlay* overlay_ = nullptr;
    TreeCanvasControls* controls_ = nullptr;
    bool toolbarShown_ = false;
};

}  // namespace quillory::tree_canvas
