/*
 * Turns the edge between a parent and a child card into a shape and paints it as a tapered curve,
 * an elbow or dashes. The base class reads both nodes' places and sizes into one TreeEdgeGeometry,
 * and the path, the paint bounds and the tapered pieces are all derived from it. The toggle set is
 * shared and read again for every geometry, and a position source, when set, overrides the graph's
 * positions. Drawing changes the painter's pen and in places its brush, and does not restore them.
 */
#include "shared/tree_canvas/tree_edge_renderer.h"

#include "shared/tree_canvas/tree_viewport_math.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace quillory::tree_canvas {

namespace {

// Only the colour of the caller's pen is kept; its width, style and caps are dropped.
QPen treeEdgeStroke(const QPen& paint, double width) {
    QPen pen(paint.color(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The pieces from first to last as one filled band: each point offset by
// half its piece's width along the curve's normal, with half circles where
// the curve itself ends. One fill costs what one of the 22 strokes did.
QPainterPath taperedBand(const std::vector<TreeEdgePiece>& pieces, std::size_t first, std::size_t last) {
    constexpr int kCapSteps = 8;
    // The pieces must join end to start, with first <= last inside the vector. n pieces give n + 1
    // points, so the leading point borrows the first piece's half width.
    std::vector<QPointF> points{pieces[first].line.p1()};
    std::vector<double> halves{pieces[first].width / 2};
    for (std::size_t index = first; index <= last; ++index) {
        points.push_back(pieces[index].line.p2());
        halves.push_back(pieces[index].width / 2);
    }
    // The direction along the curve at each point; where it stands still, the one before.
    std::vector<QPointF> directions(points.size(), QPointF(1, 0));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The span runs from the point before to the point after, or from the point itself at
        // either end, so the sides turn evenly at a joint. For (0, 0), (3, 0), (3, 4) the middle
        // point gets span (3, 4), length 5 and direction (0.6, 0.8).
        const QPointF span = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        const double length = std::hypot(span.x(), span.y());
        if (length > 1e-9) {
            directions[i] = span / length;
        } else if (i > 0) {
            directions[i] = directions[i - 1];
        }
    }
    const auto normal = [&](std::size_t i) { return QPointF(-directions[i].y(), directions[i].x()); };
    // Half a circle about point i from one side to the other: ahead of the
    // end (sign 1), behind the start (-1).
    const auto cap = [&](QPainterPath& path, std::size_t i, double sign) {
        // Steps 0 and 8 are left out because they are side points the outline already has; step 4
        // lies straight ahead of the end or behind the start.
        for (int step = 1; step < kCapSteps; ++step) {
            const double angle = M_PI * step / kCapSteps;
            path.lineTo(points[i] + (normal(i) * std::cos(angle) + directions[i] * std::sin(angle)) * (sign * halves[i]));
        }
    };
    QPainterPath path;
    // Where the curve bends tightly the band overlaps itself and stays filled.
    path.setFillRule(Qt::WindingFill);
    const std::size_t end = points.size() - 1;
    // The outline runs out along the +normal side, round the end, back along the -normal side and
    // round the start. The caps depend on this order: sign 1 sets out from the + side, sign -1
    // from the - side.
    path.moveTo(points[0] + normal(0) * halves[0]);
    for (std::size_t i = 1; i <= end; ++i) path.lineTo(points[i] + normal(i) * halves[i]);
    if (last + 1 == pieces.size()) cap(path, end, 1);
    for (std::size_t i = end + 1; i-- > 0;) path.lineTo(points[i] - normal(i) * halves[i]);
    if (first == 0) cap(path, 0, -1);
    path.closeSubpath();
    return path;
}

}  // namespace

// A null set is replaced by an empty one, because overhangOf dereferences the pointer.
TreeEdgeRendererBase::TreeEdgeRendererBase(TreeEdgeAxis axis, bool curved, TreeToggleNodeIds toggleNodeIds)
    : axis_(axis), curved_(curved),
      toggleNodeIds_(toggleNodeIds ? std::move(toggleNodeIds) : std::make_shared<QSet<QString>>()) {}

double TreeEdgeRendererBase::overhangOf(const TreeCanvasNode& node) const {
    return !node.id.isEmpty() && toggleNodeIds_->contains(node.id) ? kToggleStrip : 0;
}

QPointF TreeEdgeRendererBase::positionOf(const TreeCanvasGraph& graph, int nodeIndex) const {
    return positionSource_ ? positionSource_(nodeIndex) : graph.nodeAt(nodeIndex).position;
}

TreeEdgeGeometry TreeEdgeRendererBase::geometry(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const {
    const TreeCanvasNode& source = graph.nodeAt(edge.source);
    const TreeCanvasNode& destination = graph.nodeAt(edge.destination);
    const QPointF s = positionOf(graph, edge.source);
    const QPointF d = positionOf(graph, edge.destination);
    // A toggled parent's size includes the strip, so it is taken off again. On a horizontal axis a
    // parent at (100, 40), sized 224 x 60 with a toggle, starts the edge at x 100 + 224 - 24 =
    // 300, y 70. A child at (380, 100), 40 high, ends it at (380, 120); the middle is 340 and the
    // controls are (340, 70) and (340, 120).
    const double overhang = overhangOf(source);
    TreeEdgeGeometry geometry;
    if (axis_ == TreeEdgeAxis::Horizontal) {
        geometry.start = QPointF(s.x() + source.size.width() - overhang, s.y() + source.size.height() / 2);
        geometry.end = QPointF(d.x(), d.y() + destination.size.height() / 2);
        geometry.middle = (geometry.start.x() + geometry.end.x()) / 2;
        geometry.control1 = QPointF(geometry.middle, geometry.start.y());
        geometry.control2 = QPointF(geometry.middle, geometry.end.y());
    } else {
        geometry.start = QPointF(s.x() + source.size.width() / 2, s.y() + source.size.height() - overhang);
        geometry.end = QPointF(d.x() + destination.size.width() / 2, d.y());
        geometry.middle = (geometry.start.y() + geometry.end.y()) / 2;
        geometry.control1 = QPointF(geometry.start.x(), geometry.middle);
        geometry.control2 = QPointF(geometry.end.x(), geometry.middle);
    }
    return geometry;
}

QPainterPath TreeEdgeRendererBase::pathFor(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const {
    const TreeEdgeGeometry g = geometry(graph, edge);
    QPainterPath path(g.start);
    // The same two controls serve both shapes: they pull the curve, or they are the corners of the
    // elbow.
    if (curved_) {
        path.cubicTo(g.control1, g.control2, g.end);
    } else {
        path.lineTo(g.control1);
        path.lineTo(g.control2);
        path.lineTo(g.end);
    }
    return path;
}

bool TreeEdgeRendererBase::drawsLike(const TreeEdgeRendererBase& other) const {
    // The dynamic types must match exactly. The toggle set and position source are not compared,
    // since they alter the geometry and not how it is drawn.
    return typeid(*this) == typeid(other) && axis_ == other.axis_ && curved_ == other.curved_;
}

bool DashedTreeEdgeRenderer::drawsLike(const TreeEdgeRendererBase& other) const {
    // The base test has to come first: it proves that the other renderer has the same dynamic
    // type, which makes the static_cast valid.
    return TreeEdgeRendererBase::drawsLike(other) &&
           static_cast<const DashedTreeEdgeRenderer&>(other).dashLength_ == dashLength_;
}

QRectF TreeEdgeRendererBase::paintBounds(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const {
    const TreeEdgeGeometry g = geometry(graph, edge);
    // A cubic curve stays inside the hull of its four points and the elbow runs through them, so
    // their extremes bound both shapes.
    const double left = std::min({g.start.x(), g.control1.x(), g.control2.x(), g.end.x()});
    const double right = std::max({g.start.x(), g.control1.x(), g.control2.x(), g.end.x()});
    const double top = std::min({g.start.y(), g.control1.y(), g.control2.y(), g.end.y()});
    const double bottom = std::max({g.start.y(), g.control1.y(), g.control2.y(), g.end.y()});
    const double margin = strokeMargin();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-margin, -margin, margin, margin);
}

QPointF cubicPoint(const TreeEdgeGeometry& g, double t) {
    const double u = 1 - t;
    return u * u * u * g.start + 3 * u * u * t * g.control1 + 3 * u * t * t * g.control2 + t * t * t * g.end;
}

std::vector<TreeEdgePiece> TaperedCurveTreeEdgeRenderer::pieces(const TreeEdgeGeometry& geometry) {
    std::vector<TreeEdgePiece> pieces;
    pieces.reserve(kPieces);
    QPointF previous = geometry.start;
    for (int index = 1; index <= kPieces; ++index) {
        const double t = static_cast<double>(index) / kPieces;
        const QPointF point = cubicPoint(geometry, t);
        // The width belongs to the piece's far end: index 1 gives 3.4 - 0.1 = 3.3, index 11 gives
        // 2.3 and index 22 gives 1.2.
        pieces.push_back(TreeEdgePiece{QLineF(previous, point), 3.4 - 2.2 * t});
        previous = point;
    }
    return pieces;
}

void TaperedCurveTreeEdgeRenderer::renderEdge(QPainter& painter, const TreeCanvasGraph& graph,
                                              const TreeCanvasEdge& edge, const QPen& paint,
                                              const QRectF& exposed) const {
    const std::vector<TreeEdgePiece> all = pieces(geometry(graph, edge));
    const double scale = largestAxisScale(painter.worldTransform());
    // The widest piece decides: at 3.3 wide, this branch is taken below a scale of about 0.303,
    // and its line is 2.25 wide, the mean of the 22 widths. It also keeps a zero scale away from
    // the division further down.
    if (all.front().width * scale < 1) {
        QPolygonF line;
        line.reserve(qsizetype(all.size()) + 1);
        double widths = 0;
        line << all.front().line.p1();
        for (const TreeEdgePiece& piece : all) {
            line << piece.line.p2();
            widths += piece.width;
        }
        painter.setPen(treeEdgeStroke(paint, widths / double(all.size())));
        painter.drawPolyline(line);
        return;
    }
    double length = 0;
    for (const TreeEdgePiece& piece : all) length += piece.line.length();
    // Shorter than twice its width, a curve is a blob its round caps cover, not a band.
    if (length < 2 * all.front().width) {
        for (const TreeEdgePiece& piece : all) {
            painter.setPen(treeEdgeStroke(paint, piece.width));
            painter.drawLine(piece.line);
        }
        return;
    }
    // The pieces that meet what is exposed, and one more on either side, so
    // a cut end lies outside it: a long edge mostly off the screen costs
    // what its shown part does.
    const double margin = all.front().width + 2 / scale;
    const QRectF near = exposed.adjusted(-margin, -margin, margin, margin);
    std::size_t first = all.size();
    std::size_t last = 0;
    for (std::size_t index = 0; index < all.size(); ++index) {
        const double reach = all[index].width;
        const QLineF& line = all[index].line;
        // The box is normalized because a piece may run left or up. It is widened because a level
        // or upright piece has a box of no height or width, which QRectF never counts as
        // intersecting.
        if (QRectF(line.p1(), line.p2()).normalized().adjusted(-reach, -reach, reach, reach).intersects(near)) {
            // Only the outermost hits are kept; pieces between them are filled even when they lie
            // outside, so the band stays in one part.
            first = std::min(first, index);
            last = index;
        }
    }
    if (first == all.size()) {
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(paint.color());
    painter.drawPath(taperedBand(all, first > 0 ? first - 1 : 0, std::min(last + 1, all.size() - 1)));
}

void OrthogonalTreeEdgeRenderer::renderEdge(QPainter& painter, const TreeCanvasGraph& graph,
                                            const TreeCanvasEdge& edge, const QPen& paint, const QRectF&) const {
    painter.setPen(treeEdgeStroke(paint, kWidth));
    // drawPath fills even an open path with the current brush, so a brush left from an earlier
    // drawing would fill the elbow.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pathFor(graph, edge));
}

std::vector<QPolygonF> DashedTreeEdgeRenderer::dashes(const QPainterPath& path) const {
    std::vector<QPolygonF> dashes;
    // The loop below steps by dash plus gap, so a length of -5 or less would keep it from ever
    // advancing.
    if (dashLength_ <= 0) {
        return dashes;
    }
    for (const QPolygonF& contour : path.toSubpathPolygons()) {
        if (contour.size() < 2) {
            continue;
        }
        // Lengths along the flattened contour, walked once for all its dashes.
        std::vector<double> along(static_cast<std::size_t>(contour.size()), 0.0);
        for (qsizetype index = 1; index < contour.size(); ++index) {
            along[static_cast<std::size_t>(index)] =
                along[static_cast<std::size_t>(index - 1)] + QLineF(contour[index - 1], contour[index]).length();
        }
        const double length = along.back();
        const auto pointAt = [&](double distance, std::size_t& segment) {
            // The segment only moves forward, so distances must be asked for in rising order.
            // Stopping at the last segment keeps segment + 1 a valid index.
            while (segment + 2 < along.size() && along[segment + 1] < distance) {
                ++segment;
            }
            const double span = along[segment + 1] - along[segment];
            const double t = span > 0 ? (distance - along[segment]) / span : 0;
            return QLineF(contour[static_cast<qsizetype>(segment)], contour[static_cast<qsizetype>(segment + 1)])
                .pointAt(std::clamp(t, 0.0, 1.0));
        };
        std::size_t segment = 0;
        // With a dash of 9 and a gap of 5, a contour 20 long gives [0, 9] and [14, 20], the last
        // one cut at the end. A contour of no length gives none.
        for (double start = 0; start < length; start += dashLength_ + kGap) {
            const double end = std::min(start + dashLength_, length);
            QPolygonF dash;
            dash << pointAt(start, segment);
            std::size_t inner = segment;
            while (inner + 1 < along.size() && along[inner + 1] < end) {
                dash << contour[static_cast<qsizetype>(inner + 1)];
                ++inner;
            }
            dash << pointAt(end, segment);
            dashes.push_back(dash);
        }
    }
    return dashes;
}

void DashedTreeEdgeRenderer::renderEdge(QPainter& painter, const TreeCanvasGraph& graph, const TreeCanvasEdge& edge,
                                        const QPen& paint, const QRectF& exposed) const {
    painter.setPen(treeEdgeStroke(paint, kWidth));
    painter.setBrush(Qt::NoBrush);
    const QRectF reach = exposed.adjusted(-kWidth, -kWidth, kWidth, kWidth);
    for (const QPolygonF& dash : dashes(pathFor(graph, edge))) {
        if (dash.boundingRect().intersects(reach)) {
            painter.drawPolyline(dash);
        }
    }
}

std::unique_ptr<TreeEdgeRendererBase> createTreeEdgeRenderer(TreeOrientation orientation, TreeEdgeStyle style,
                                                             TreeToggleNodeIds toggleNodeIds, double dashLength) {
    const TreeEdgeAxis axis = edgeAxisOf(orientation);
    // Curve leaves the switch for the return below, as would a value no case lists, so the result
    // is never null. dashLength matters only to the dashed style.
    switch (style) {
    case TreeEdgeStyle::Orthogonal:
        return std::make_unique<OrthogonalTreeEdgeRenderer>(axis, std::move(toggleNodeIds));
    case TreeEdgeStyle::Dashed:
        return std::make_unique<DashedTreeEdgeRenderer>(axis, std::move(toggleNodeIds), dashLength);
    case TreeEdgeStyle::Curve:
        break;
    }
    return std::make_unique<TaperedCurveTreeEdgeRenderer>(axis, std::move(toggleNodeIds));
}

}  // namespace quillory::tree_canvas
