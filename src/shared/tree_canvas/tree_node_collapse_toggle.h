#pragma once
// The collapse toggle on a card: a 16-wide circle with a plus (collapsed) or
// a minus, aligned to the middle of the trailing edge of the card's toggle
// strip. It is a child item of its card and takes taps only inside its target.
//
// Two sizings follow the canvas zoom:
// - TapTarget: the target stays 48 on screen (48 / scale in the scene) while
//   the circle zooms with the canvas, so the circle moves out into the strip
//   when zoomed in and into the card when zoomed out;
// - WholeBox: the whole 48 box is scaled by 1 / scale about its centre, so the
//   circle keeps 16 on screen, centred on the card's edge, and only it takes taps.

#include "shared/tree_canvas/tree_canvas_types.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>

#include <functional>

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeCanvasView;

struct TreeToggleColors {
    QColor background;
    QColor icon;
    QColor border;
};

class TreeNodeCollapseToggle : public QGraphicsObject {
    Q_OBJECT

public:
    enum class Sizing { TapTarget, WholeBox };

    static constexpr double kTarget = 48;
    static constexpr double kCircle = 16;
    static constexpr double kIcon = 12;

    // Without a view the toggle keeps the sizes of scale 1.
    TreeNodeCollapseToggle(TreeCanvasCardItem* card, TreeEdgeAxis axis, bool collapsed, TreeToggleColors colors,
                           const QString& tooltip, std::function<void()> onTap, TreeCanvasView* view = nullptr,
                           Sizing sizing = Sizing::TapTarget);

    bool collapsed() const { return collapsed_; }
    Sizing sizing() const { return sizing_; }
    // Where a tap counts, in the card's coordinates.
    QRectF tapRect() const;
    // Calls onTap. The callback may replace the card, and this toggle with it.
    void tap();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void followScale(double scale);
    // The target box in the toggle's own coordinates.
    QRectF box() const;
    QRectF circle() const;

    TreeEdgeAxis axis_;
    bool collapsed_;
    TreeToggleColors colors_;
    std::function<void()> onTap_;
    Sizing sizing_;
    double scale_ = 1;
};

}  // namespace quillory::tree_canvas
