#pragma once
// The look of a floating action bar: a translucent fill, a fine border,
// round corners and one soft shadow below.

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace quillory::controls {

struct SharedActionBarDecoration {
    static constexpr double kRadius = 20;
    static constexpr double kShadowBlur = 18;
    static constexpr QPointF kShadowOffset{0, 8};

    QColor fill;    // the fill colour at 94 %
    QColor border;  // the outline colour at 92 %
    QColor shadow;  // the shadow colour at 6 %

    static SharedActionBarDecoration of(const QColor& outline, const QColor& shadowColour, const QColor& fillColour);

    // The shadow's Gaussian sigma for its blur radius, as the toolkit converts it.
    static double shadowSigma();
    // The bar's outer rectangle: the shadow first, then the fill and the border.
    void paint(QPainter& painter, const QRectF& bar) const;
};

}  // namespace quillory::controls
