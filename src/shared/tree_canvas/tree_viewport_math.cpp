/*
 * Computes viewport matrices and scene shifts as pure functions without any state. Fitting and
 * zooming both pass their scale through clampCanvasScale() and build the result with
 * scaleAndTranslate(), so they yield uniform scales without rotation. settleShift() works in scene
 * coordinates instead and returns an offset, not a matrix.
 */
#include "shared/tree_canvas/tree_viewport_math.h"

#include <algorithm>
#include <cmath>

namespace quillory::tree_canvas {

double clampCanvasScale(double scale) { return std::clamp(scale, kMinimumCanvasScale, kMaximumCanvasScale); }

double largestAxisScale(const QTransform& matrix) {
    return std::max(std::hypot(matrix.m11(), matrix.m12()), std::hypot(matrix.m21(), matrix.m22()));
}

QTransform scaleAndTranslate(double scale, QPointF translation) {
    return QTransform(scale, 0, 0, scale, translation.x(), translation.y());
}

std::optional<QTransform> fitMatrix(const QRectF& bounds, QSizeF box) {
    const double w = bounds.width();
    const double h = bounds.height();
    // Empty bounds would divide by zero below, and an empty box has no useful scale.
    if (w <= 0 || h <= 0 || box.width() <= 0 || box.height() <= 0) {
        return std::nullopt;
    }
    // Bounds of 1000 by 500 in a box of 800 by 600 give min(0.8, 1.2) * 0.95 = 0.76, with margins
    // of 20 at the sides and 110 above and below. The clamp comes last, so a huge tree stops at
    // the minimum scale and may overflow the box.
    const double scale = clampCanvasScale(std::min(std::min(box.width() / w, box.height() / h) * 0.95, 1.0));
    return scaleAndTranslate(scale, QPointF((box.width() - w * scale) / 2 - bounds.left() * scale,
                                            (box.height() - h * scale) / 2 - bounds.top() * scale));
}

QTransform zoomMatrix(const QTransform& current, double factor, QPointF anchor) {
    const QPointF centre = current.inverted().map(anchor);
    const double scale = clampCanvasScale(largestAxisScale(current) * factor);
    // Uses the clamped scale, so the anchor holds even at the zoom limits. From the identity,
    // factor 2 at (100, 50) gives scale 2 and translation (-100, -50).
    return scaleAndTranslate(scale, anchor - centre * scale);
}

QPointF settleShift(std::optional<QPointF> oldPosition, const QRectF& node, const std::vector<QRectF>& children,
                    bool expanded, const QRectF& visibleScene) {
    // Without an old position there is nothing to hold on to, and the shift starts at zero.
    QPointF shift = oldPosition ? *oldPosition - node.topLeft() : QPointF();
    if (!expanded || children.empty()) {
        return shift;
    }
    QRectF bounds = node;
    for (const QRectF& child : children) {
        bounds = bounds.united(child);
    }
    // The edges are tested where the first shift puts the cards, so each correction below adds to
    // it.
    bounds.translate(shift);
    const double right = visibleScene.right() - kSettleMargin;
    const double left = visibleScene.left() + kSettleMargin;
    // With a visible right edge of 800 the limit is 776, and bounds ending at 900 move left by
    // 124. One correction per axis means bounds too wide for the view may still stick out at the
    // left.
    if (bounds.right() > right) {
        shift.rx() -= bounds.right() - right;
    } else if (bounds.left() < left) {
        shift.rx() -= bounds.left() - left;
    }
    const double bottom = visibleScene.bottom() - kSettleMargin;
    const double top = visibleScene.top() + kSettleMargin;
    if (bounds.bottom() > bottom) {
        shift.ry() -= bounds.bottom() - bottom;
    } else if (bounds.top() < top) {
        shift.ry() -= bounds.top() - top;
    }
    return shift;
}

}  // namespace quillory::tree_canvas
