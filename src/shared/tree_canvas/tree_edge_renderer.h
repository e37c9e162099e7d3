#pragma once
// How an edge between two cards is shaped and drawn. The base works out where
// an edge leaves its parent and enters its child (a parent whose card carries
// a collapse toggle is 24 wider or taller than its card, and its edges start
// at the card's edge); the three renderers draw that shape as a tapered curve,
// an elbow or a dashed curve.

#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPen;

namespace quillory::tree_canvas {

// The strip a collapse toggle adds on a card's trailing side.
inline constexpr double kToggleStrip = 24;

using TreeToggleNodeIds = std::shared_ptr<QSet<QString>>;

struct TreeEdgeGeometry {
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
    // The elbow's middle: an x on a horizontal axis, a y on a vertical one.
    double middle = 0;

    friend bool operator==(const TreeEdgeGeometry&, const TreeEdgeGeometry&) = default;
};

// One straight piece of a tapered edge.
struct TreeEdgePiece {
    QLineF line;
    double width = 0;
};

class TreeEdgeRendererBase {
public:
    // A node's position while it is drawn; the canvas points it at the
    // animated place of the node's card during a move.
    using PositionSource = std::function<QPointF(int nodeIndex)>;

    TreeEdgeRendererBase(TreeEdgeAxis axis, bool curved, TreeToggleNodeIds toggleNodeIds);
    virtual ~TreeEdgeRendererBase() = default;

    TreeEdgeAxis axis() const { return axis_; }
    bool curved() const { return curved_; }
    // Shared with the workspace that made the renderer: changes to the set
    // reach the next drawing.
    const TreeToggleNodeIds& toggleNodeIds() const { return toggleNodeIds_; }

    // Draws one edge from its source (the parent) to its destination; what
    // lies wholly outside exposed (in the painter's coordinates) may be left out.
    virtual void renderEdge(QPainter& painter, const TreeCanvasGraph& graph, const TreeCanvasEdge& edge,
                            const QPen& paint, const QRectF& exposed) const = 0;
    // How far past its drawn strokes an edge may paint.
    virtual double strokeMargin() const = 0;
    // Draws every geometry as the other renderer does.
    virtual bool drawsLike(const TreeEdgeRendererBase& other) const;

    double overhangOf(const TreeCanvasNode& node) const;
    TreeEdgeGeometry geometry(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const;
    QPainterPath pathFor(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const;
    // What renderEdge may touch.
    QRectF paintBounds(const TreeCanvasGraph& graph, const TreeCanvasEdge& edge) const;

    void setPositionSource(PositionSource source) { positionSource_ = std::move(source); }

protected:
    QPointF positionOf(const TreeCanvasGraph& graph, int nodeIndex) const;

private:
    TreeEdgeAxis axis_;
    bool curved_;
    TreeToggleNodeIds toggleNodeIds_;
    PositionSource positionSource_;
};

class TaperedCurveTreeEdgeRenderer : public TreeEdgeRendererBase {
public:
    static constexpr int kPieces = 22;

    TaperedCurveTreeEdgeRenderer(TreeEdgeAxis axis, TreeToggleNodeIds toggleNodeIds)
        : TreeEdgeRendererBase(axis, true, std::move(toggleNodeIds)) {}

    // The curve as 22 straight pieces, 3.3 wide at the parent down to 1.2.
    static std::vector<TreeEdgePiece> pieces(const TreeEdgeGeometry& geometry);

    // The pieces that reach into exposed filled as one band; below a pixel
    // wide on the device, where no taper shows, the curve as one line of the
    // pieces' mean width.
    void renderEdge(QPainter& painter, const TreeCanvasGraph& graph, const TreeCanvasEdge& edge,
                    const QPen& paint, const QRectF& exposed) const override;
    double strokeMargin() const override { return 2; }
};

class OrthogonalTreeEdgeRenderer : public TreeEdgeRendererBase {
public:
    static constexpr double kWidth = 2.4;

    OrthogonalTreeEdgeRenderer(TreeEdgeAxis axis, TreeToggleNodeIds toggleNodeIds)
        : TreeEdgeRendererBase(axis, false, std::move(toggleNodeIds)) {}

    void renderEdge(QPainter& painter, const TreeCanvasGraph& graph, const TreeCanvasEdge& edge,
                    const QPen& paint, const QRectF& exposed) const override;
    double strokeMargin() const override { return kWidth; }
};

class DashedTreeEdgeRenderer : public TreeEdgeRendererBase {
public:
    static constexpr double kDefaultDashLength = 9;
    static constexpr double kGap = 5;
    static constexpr double kWidth = 2.2;

    DashedTreeEdgeRenderer(TreeEdgeAxis axis, TreeToggleNodeIds toggleNodeIds,
                           double dashLength = kDefaultDashLength)
        : TreeEdgeRendererBase(axis, true, std::move(toggleNodeIds)), dashLength_(dashLength) {}

    double dashLength() const { return dashLength_; }
    bool drawsLike(const TreeEdgeRendererBase& other) const override;
    // The dashes of a path, contour by contour: each covers [d, min(d + dash,
    // length)] and the next starts a gap after it.
    std::vector<QPolygonF> dashes(const QPainterPath& path) const;

    // The dashes that reach into exposed.
    void renderEdge(QPainter& painter, const TreeCanvasGraph& graph, const TreeCanvasEdge& edge,
                    const QPen& paint, const QRectF& exposed) const override;
    double strokeMargin() const override { return kWidth; }

private:
    double dashLength_;
};

std::unique_ptr<TreeEdgeRendererBase> createTreeEdgeRenderer(TreeOrientation orientation, TreeEdgeStyle style,
                                                             TreeToggleNodeIds toggleNodeIds,
                                                             double dashLength = DashedTreeEdgeRenderer::kDefaultDashLength);

// The point of the cubic curve at t in 0..1.
QPointF cubicPoint(const TreeEdgeGeometry& geometry, double t);

}  // namespace quillory::tree_canvas
