#pragma once
// Follows a card dragged among its siblings on a tree canvas: works out the
// drop slot on every move and, when the drag ends on a new slot, asks the
// workspace to reorder. It knows nothing of the tree's meaning; it reads the
// canvas's laid-out graph and calls back with a node id and a new index.
//
// Three spaces meet here: global (the screen), canvas-local (the canvas box,
// which the overlay covers exactly) and scene (where nodes live). The
// viewport matrix maps scene to canvas-local.

#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

namespace quillory::tree_canvas {

struct TreeDragDropSlot {
    // Canvas-local ends of the slot line.
    QPointF lineStart;
    QPointF lineEnd;
    // The siblings stand in a column and the line runs across it.
    bool horizontalAxis = false;

    bool operator==(const TreeDragDropSlot&) const = default;
};

// One picture of a running drag, replaced on every move.
struct TreeDragSession {
    QString nodeId;
    TreeEdgeAxis axis = TreeEdgeAxis::Horizontal;
    QPointF ghostOrigin;
    double scale = 1;
    QPointF outgoingAnchor;
    QPointF incomingAnchor;
    std::optional<TreeDragDropSlot> slot;
    std::optional<int> dropIndex;
};

// What the controller reads of its canvas.
struct TreeDragInputs {
    // The laid-out graph, or null.
    std::function<const TreeCanvasGraph*()> graph;
    // A global point in the canvas box; none when the box is not shown or has no size.
    std::function<std::optional<QPointF>(QPointF global)> toCanvasLocal;
    // The viewport matrix (scene to canvas-local).
    std::function<QTransform()> viewportMatrix;
    std::function<TreeEdgeAxis()> axis;
    std::function<bool(const QString& nodeId)> canDrag;
    std::function<void(const QString& nodeId, int index)> onReorder;
};

class TreeDragReorderController : public QObject {
    Q_OBJECT

public:
    // The screen distance a pointer may leave the siblings' lane.
    static constexpr double kLaneMargin = 48;
    // How far before or after a sibling the slot line runs.
    static constexpr double kSlotOffset = 7;

    explicit TreeDragReorderController(TreeDragInputs inputs, QObject* parent = nullptr);

    // Starts a drag of the node at the global point; false, changing nothing,
    // for a root, an only child, a node canDrag refuses or a canvas not laid out.
    bool begin(const QString& nodeId, QPointF global);
    void update(QPointF global);
    // Finishes the drag and reorders when the drop index differs from the start.
    void end();

    // What a card's long press does on every tree map. The start hides the
    // toolbar and begins the drag; a node that cannot drag shows its toolbar
    // instead. The end finishes the drag and shows the toolbar of the dragged
    // node, or keeps the one shown when nothing was dragged.
    using ToolbarSetter = std::function<void(std::optional<QString> nodeId)>;
    void startFromLongPress(const QString& nodeId, QPointF global, const ToolbarSetter& setToolbarNodeId);
    void endFromLongPress(std::optional<QString> toolbarNodeId, const ToolbarSetter& setToolbarNodeId);

    const std::optional<TreeDragSession>& session() const { return session_; }
    bool isDragging() const { return dragged_ >= 0; }

Q_SIGNALS:
    void changed();

private:
    std::optional<QPointF> scenePoint(QPointF global) const;
    void emitSession(TreeDragSession session);
    void reset();

    TreeDragInputs inputs_;
    std::optional<TreeDragSession> session_;
    QString nodeId_;
    int dragged_ = -1;
    int parent_ = -1;
    int startIndex_ = 0;
    QPointF grabOffset_;
};

}  // namespace quillory::tree_canvas
