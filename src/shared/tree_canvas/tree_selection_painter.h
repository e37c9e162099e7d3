#pragma once
// The selection outline over a card: the card's whole rectangle, stroke 2,
// drawn only while the selection holds the card's node id. It watches the
// selection itself, so selecting never rebuilds the card.

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeSelection;

class TreeSelectionPainter : public QGraphicsObject {
    Q_OBJECT

public:
    static constexpr double kStroke = 2.0;

    // cardRect: the card without any toggle strip, in the card's coordinates.
    TreeSelectionPainter(TreeCanvasCardItem* card, TreeSelection* selection, QString nodeId, QRectF cardRect,
                         QColor color, double radius);

    bool isShowing() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void follow();

    QPointer<TreeSelection> selection_;
    QString nodeId_;
    QRectF cardRect_;
    QColor color_;
    double radius_;
};

}  // namespace quillory::tree_canvas
