/*
 * Shows or hides an outline over a card by comparing the card's node id with the shared selection.
 * The constructor connects the selection's signal to follow() and calls it once, so an already
 * selected node is outlined from the start.
 */
#include "shared/tree_canvas/tree_selection_painter.h"

#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_selection.h"

#include <QPainter>

namespace quillory::tree_canvas {

TreeSelectionPainter::TreeSelectionPainter(TreeCanvasCardItem* card, TreeSelection* selection, QString nodeId,
                                           QRectF cardRect, QColor color, double radius)
    : QGraphicsObject(card), selection_(selection), nodeId_(std::move(nodeId)), cardRect_(cardRect),
      color_(std::move(color)), radius_(radius) {
    // The outline lies over the card as its child, so it must let mouse presses through.
    setAcceptedMouseButtons(Qt::NoButton);
    if (selection) {
        connect(selection, &TreeSelection::changed, this, &TreeSelectionPainter::follow);
    }
    follow();
}

bool TreeSelectionPainter::isShowing() const {
    // False when no selection was given, when it has been destroyed, or when it holds no id.
    return selection_ && selection_->value() && *selection_->value() == nodeId_;
}

void TreeSelectionPainter::follow() {
    setVisible(isShowing());
    update();
}

QRectF TreeSelectionPainter::boundingRect() const { return cardRect_.adjusted(-kStroke, -kStroke, kStroke, kStroke); }

void TreeSelectionPainter::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!isShowing()) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color_, kStroke));
    painter->setBrush(Qt::NoBrush);
    // Half the stroke, 1, moves the line inward so that its outer edge meets the card's edge.
    const double inset = kStroke / 2;
    painter->drawRoundedRect(cardRect_.adjusted(inset, inset, -inset, -inset), radius_, radius_);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_selection_painter.cpp"
