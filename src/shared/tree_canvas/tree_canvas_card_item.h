#pragma once
// The base of every card on a tree canvas: an item that paints itself and
// whose size (the card plus any toggle strip) the canvas measures before the
// layout runs. The canvas recognises the gestures and reports them through
// the card, so every workspace gets the same press, tap and long press.

#include <QGraphicsObject>
#include <QSizeF>
#include <QString>

namespace quillory::tree_canvas {

class TreeCanvasCardItem : public QGraphicsObject {
    Q_OBJECT

public:
    explicit TreeCanvasCardItem(QString nodeId, QSizeF size = {}, QGraphicsItem* parent = nullptr);

    const QString& nodeId() const { return nodeId_; }
    // What the layout reserves for the node.
    QSizeF nodeSize() const { return size_; }
    void setNodeSize(QSizeF size);

    QRectF boundingRect() const override { return {QPointF(), size_}; }
    // Draws nothing: the empty card of a node that cannot be found.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // Global positions. A press comes first, whatever the gesture becomes.
    void pressed(QPointF global);
    void tapped(QPointF global);
    void longPressStarted(QPointF global);
    void longPressMoved(QPointF global);
    void longPressEnded(QPointF global);

private:
    QString nodeId_;
    QSizeF size_;
};

}  // namespace quillory::tree_canvas
