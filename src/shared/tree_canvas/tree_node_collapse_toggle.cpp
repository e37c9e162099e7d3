/*
 * Draws the plus or minus circle on a card and keeps its geometry in step with the canvas zoom.
 * The scale reaches followScale() first from the constructor, then on each scaleChanged signal.
 * box() turns the card's size, the axis and that scale into a square, and the circle, bounding
 * rectangle, hit shape and tap rectangle all derive from it. The collapsed state is fixed at
 * construction, so a toggle in the other state is a new item.
 */
#include "shared/tree_canvas/tree_node_collapse_toggle.h"

#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>

namespace quillory::tree_canvas {

TreeNodeCollapseToggle::TreeNodeCollapseToggle(TreeCanvasCardItem* card, TreeEdgeAxis axis, bool collapsed,
                                               TreeToggleColors colors, const QString& tooltip,
                                               std::function<void()> onTap, TreeCanvasView* view, Sizing sizing)
    : QGraphicsObject(card), axis_(axis), collapsed_(collapsed), colors_(colors), onTap_(std::move(onTap)),
      sizing_(sizing) {
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    if (view) {
        followScale(view->scale());
        connect(view, &TreeCanvasView::scaleChanged, this, &TreeNodeCollapseToggle::followScale);
    } else {
        followScale(1);
    }
}

// A scale that is not above zero counts as 1, because box() and setScale() divide by it.
void TreeNodeCollapseToggle::followScale(double scale) {
    const double next = scale > 0 ? scale : 1;
    // Must precede the change of scale_: boundingRect() depends on it through box(), and the scene
    // has to be told while the old rectangle still holds.
    prepareGeometryChange();
    scale_ = next;
    if (sizing_ == Sizing::WholeBox) {
        setTransformOriginPoint(box().center());
        setScale(1 / scale_);
    }
    update();
}

QRectF TreeNodeCollapseToggle::box() const {
    // The cast is unchecked, so the parent item must stay the card given to the constructor.
    const QSizeF node = static_cast<const TreeCanvasCardItem*>(parentItem())->nodeSize();
    // For TapTarget on a 200 by 80 card with the horizontal axis, scale 1 gives a side of 48 at
    // (152, 16) and scale 2 a side of 24 at (176, 28).
    const double side = sizing_ == Sizing::TapTarget ? kTarget / scale_ : kTarget;
    if (axis_ == TreeEdgeAxis::Horizontal) {
        return {node.width() - side, node.height() / 2 - side / 2, side, side};
    }
    return {node.width() / 2 - side / 2, node.height() - side, side, side};
}

QRectF TreeNodeCollapseToggle::circle() const {
    const QPointF centre = box().center();
    return {centre.x() - kCircle / 2, centre.y() - kCircle / 2, kCircle, kCircle};
}

QRectF TreeNodeCollapseToggle::tapRect() const {
    // The mapping includes the item's own scale, so at canvas scale 2 a WholeBox circle is 8 wide
    // in card coordinates.
    return mapRectToParent(sizing_ == Sizing::TapTarget ? box() : circle());
}

// Runs a local copy of onTap_, since deleting the toggle during the call would otherwise destroy
// the function while it executes.
void TreeNodeCollapseToggle::tap() {
    // The callback may rebuild the canvas; nothing of this item is touched after it.
    const std::function<void()> callback = onTap_;
    if (callback) {
        callback();
    }
}

QRectF TreeNodeCollapseToggle::boundingRect() const { return box().adjusted(-1, -1, 1, 1); }

QPainterPath TreeNodeCollapseToggle::shape() const {
    QPainterPath path;
    if (sizing_ == Sizing::TapTarget) {
        path.addRect(box());
    } else {
        path.addEllipse(circle());
    }
    return path;
}

void TreeNodeCollapseToggle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    // Half the 1-wide pen falls outside the path, so this inset keeps the outer edge at the full
    // 16.
    const QRectF round = circle().adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(colors_.border, 1));
    painter->setBrush(colors_.background);
    painter->drawEllipse(round);
    const QPointF centre = round.center();
    // 12 / 2 - 2 gives 4, so each bar is 8 long before its round caps.
    const double half = kIcon / 2 - 2;
    painter->setPen(QPen(colors_.icon, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(centre.x() - half, centre.y()), QPointF(centre.x() + half, centre.y()));
    if (collapsed_) {
        painter->drawLine(QPointF(centre.x(), centre.y() - half), QPointF(centre.x(), centre.y() + half));
    }
}

}  // namespace quillory::tree_canvas

#include "moc_tree_node_collapse_toggle.cpp"
