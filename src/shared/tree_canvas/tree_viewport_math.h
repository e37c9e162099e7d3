#pragma once
// The arithmetic of a tree canvas's viewport. The viewport matrix maps a
// scene point p to s·p + t on the canvas; fitting, zooming and settling after
// a toggle each yield the next matrix.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

namespace quillory::tree_canvas {

inline constexpr double kMinimumCanvasScale = 0.02;
inline constexpr double kMaximumCanvasScale = 4.0;
// How close to the canvas edges settling brings a card and its children.
inline constexpr double kSettleMargin = 24;

double clampCanvasScale(double scale);
// The longest column of the matrix's linear part: the zoom of a uniform scale.
double largestAxisScale(const QTransform& matrix);
// The matrix s·p + t.
QTransform scaleAndTranslate(double scale, QPointF translation);

// The tree centred in the box, never enlarged, at most 95% of it; none when
// the bounds have no area.
std::optional<QTransform> fitMatrix(const QRectF& bounds, QSizeF box);
// The scale times factor (clamped), keeping the scene point under anchor (a
// canvas point) where it is.
QTransform zoomMatrix(const QTransform& current, double factor, QPointF anchor);

// The scene shift that keeps a toggled card where it was (oldPosition →
// newPosition) and, when it opened, brings it and its children within 24 of
// the visible scene rectangle, the right and bottom edges winning.
QPointF settleShift(std::optional<QPointF> oldPosition, const QRectF& node, const std::vector<QRectF>& children,
                    bool expanded, const QRectF& visibleScene);

}  // namespace quillory::tree_canvas
