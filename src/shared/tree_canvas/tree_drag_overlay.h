#pragma once
// What the user sees while a card is dragged: a link from the parent to a
// ghost of the card under the pointer, the drop slot and a badge. The overlay
// covers the canvas's viewport, so its coordinates are canvas-local, and it
// takes no mouse events.

#include "shared/tree_canvas/tree_canvas_types.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeCanvasView;

struct TreeDragOverlayPainter {
    QColor lineColor;
    QColor accentColor;
    QPointF from;
    QPointF to;
    bool horizontalAxis = false;
    std::optional<TreeDragDropSlot> slot;

    // The link as one cubic curve, and the slot line with a dot at each end.
    void paint(QPainter& painter) const;
    bool operator==(const TreeDragOverlayPainter&) const = default;
};

// The card drawn as the ghost of a node; null draws no ghost.
using TreeGhostBuilder = std::function<std::unique_ptr<TreeCanvasCardItem>(const QString& nodeId, TreeEdgeAxis axis)>;

class TreeDragOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr double kGhostOpacity = 0.92;

    TreeDragOverlay(TreeCanvasView* view, TreeDragReorderController* controller, TreeGhostBuilder ghostBuilder,
                    QString dropLabel);
    ~TreeDragOverlay() override;

    // What the current snapshot shows; none while idle.
    std::optional<TreeDragOverlayPainter> currentPainter() const;
    // The badge's box, canvas-local; none without a slot.
    std::optional<QRectF> badgeRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    TreeCanvasCardItem* ghostFor(const TreeDragSession& session);

    QPointer<QWidget> viewport_;
    QPointer<TreeDragReorderController> controller_;
    TreeGhostBuilder ghostBuilder_;
    QString dropLabel_;
    std::unique_ptr<TreeCanvasCardItem> ghost_;
    QString ghostId_;
    std::optional<TreeEdgeAxis> ghostAxis_;
    std::optional<TreeDragOverlayPainter> painted_;
};

}  // namespace quillory::tree_canvas
