/*
 * Holds a card's node id and reserved size, and by default paints nothing.
 */
#include "shared/tree_canvas/tree_canvas_card_item.h"

namespace quillory::tree_canvas {

TreeCanvasCardItem::TreeCanvasCardItem(QString nodeId, QSizeF size, QGraphicsItem* parent)
    : QGraphicsObject(parent), nodeId_(std::move(nodeId)), size_(size) {}

void TreeCanvasCardItem::setNodeSize(QSizeF size) {
    if (size == size_) {
        return;
    }
    // Has to come before size_ changes, because boundingRect() is computed from it and the scene
    // must still see the old rectangle.
    prepareGeometryChange();
    size_ = size;
}

void TreeCanvasCardItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

}  // namespace quillory::tree_canvas

#include "moc_tree_canvas_card_item.cpp"
