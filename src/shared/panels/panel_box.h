#pragma once
// The rounded ground every box of the kit is drawn on: a fill and a one
// pixel border. A box with a tap action answers presses with an ink ripple
// clipped to its corners; without one it is inert.

#include "shared/cards/card_tap_surface.h"

#include <QColor>
#include <QPointF>

class QVariantAnimation;

namespace quillory::panels {

class PanelBox : public cards::CardTapSurface {
    Q_OBJECT

public:
    PanelBox(double radius, QColor fill, QColor border, QWidget* parent = nullptr);

    double radius() const { return radius_; }
    const QColor& fill() const { return fill_; }
    const QColor& border() const { return border_; }
    // The ink colour; by default the border colour.
    void setRippleColor(QColor color);
    // True while a ripple is drawn.
    bool isRippling() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool clearOfEdge(const QRect& area) const;

    double radius_;
    QColor fill_;
    QColor border_;
    QColor ripple_;
    QPointF rippleCentre_;
    QVariantAnimation* rippleAnimation_ = nullptr;
};

}  // namespace quillory::panels
