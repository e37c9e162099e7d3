#include "shared/tree_canvas/tree_edge_renderer.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace quillory::tree_canvas {

namespace {

QPen treeEdgeStroke(const QPen& paint, double width) {
    QPen pen(paint.color(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

}  // namespace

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
    if (curved_) {
        path.cubicTo(g.control1, g.control2, g.end);
    } else {
        path.lineTo(g.control1);
        path.lineTo(g.control2);
        path.lineTo(g.end);
    }
    return path;
}

QRectF TreeEdgeRendererBase::paintBounds(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const {
    const TreeEdgeGeometry g = geometry(graph, edge);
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
        pieces.push_back(TreeEdgePiece{QLineF(previous, point), 3.4 - 2.2 * t});
        previous = point;
    }
    return pieces;
}

void TaperedCurveTreeEdgeRenderer::renderEdge(QPainter& painter, const TreeCanvasGraph& graph,
                                              const TreeCanvasEdge& edge, const QPen& paint) const {
    for (const TreeEdgePiece& piece : pieces(geometry(graph, edge))) {
        painter.setPen(treeEdgeStroke(paint, piece.width));
        painter.drawLine(piece.line);
    }
}

void OrthogonalTreeEdgeRenderer::renderEdge(QPainter& painter, const TreeCanvasGraph& graph,
                                            const TreeCanvasEdge& edge, const QPen& paint) const {
    painter.setPen(treeEdgeStroke(paint, kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pathFor(graph, edge));
}

std::vector<QPolygonF> DashedTreeEdgeRenderer::dashes(const QPainterPath& path) const {
    std::vector<QPolygonF> dashes;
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
            while (segment + 2 < along.size() && along[segment + 1] < distance) {
                ++segment;
            }
            const double span = along[segment + 1] - along[segment];
            const double t = span > 0 ? (distance - along[segment]) / span : 0;
            return QLineF(contour[static_cast<qsizetype>(segment)], contour[static_cast<qsizetype>(segment + 1)])
                .pointAt(std::clamp(t, 0.0, 1.0));
        };
        std::size_t segment = 0;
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
                                        const QPen& paint) const {
    painter.setPen(treeEdgeStroke(paint, kWidth));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& dash : dashes(pathFor(graph, edge))) {
        painter.drawPolyline(dash);
    }
}

std::unique_ptr<TreeEdgeRendererBase> createTreeEdgeRenderer(TreeOrientation orientation, TreeEdgeStyle style,
                                                             TreeToggleNodeIds toggleNodeIds, double dashLength) {
    const TreeEdgeAxis axis = edgeAxisOf(orientation);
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
