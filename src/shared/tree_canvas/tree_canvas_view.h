#pragma once
// A tree of cards on a pannable, zoomable canvas. The workspace hands it a
// graph, a layout, an edge renderer and a card factory under a generation
// key: the view makes and measures every card, runs the layout, and places
// one item per card and per edge. The same key lays the new graph out again,
// keeps each card whose card key is unchanged, and moves each card that keeps
// its id from its old place; a new key builds from scratch, making every card.
// Every build shares one scene, and an edge drawn as before keeps its item
// unpainted, so an edit repaints what it changed.
//
// The viewport matrix maps a scene point p to s·p + t on the canvas (the
// view's viewport). The scale lives in the view's transform and the
// translation in its scroll offsets, so a pan step moves the drawn pixels and
// repaints only the uncovered strip; viewportMatrix() composes the two and is
// the one source for conversions, fitting, zooming, settling and dragging.

#include "shared/tree_canvas/tree_canvas_graph.h"
#include "shared/tree_canvas/tree_canvas_types.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"
#include "shared/tree_canvas/tree_edge_renderer.h"

#include <QGraphicsView>
#include <QPen>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;
class QTimer;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::tree_canvas {

class TreeCanvasCardItem;
class TreeCanvasEdgeItem;

// Makes the card of a node; null draws an empty, zero-sized card.
using TreeCardFactory = std::function<TreeCanvasCardItem*(const QString& nodeId)>;
// Everything a node's card shows and does, as text: a card made under an
// equal key is kept instead of made again. Empty: the card is always made.
using TreeCardKey = std::function<QString(const QString& nodeId)>;

struct TreeCanvasContent {
    TreeCanvasGraph graph;
    std::shared_ptr<const TreeLayoutAlgorithm> layout;
    std::shared_ptr<TreeEdgeRendererBase> renderer;
    TreeCardFactory cardFactory;
    TreeCardKey cardKey;
    QString generationKey;
};

class TreeCanvasView : public QGraphicsView {
    Q_OBJECT

public:
    static constexpr int kDefaultMoveDurationMs = 250;

    explicit TreeCanvasView(QWidget* parent = nullptr);
    ~TreeCanvasView() override;

    // The edge paint of every tree workspace: outline variant, 2.4 wide, round caps.
    static QPen edgePenFor(const appearance::AppColorScheme& scheme);
    void setEdgePen(const QPen& pen);

    void setContent(TreeCanvasContent content);
    // The laid-out graph of the last build, or null before the first.
    const TreeCanvasGraph* graph() const;
    TreeEdgeAxis axis() const;
    TreeCanvasCardItem* card(const QString& nodeId) const;
    // The node's laid-out position in the last build; none when it is not on the map.
    std::optional<QPointF> nodePosition(const QString& nodeId) const;
    // Counts the builds from scratch the view did itself (after a new signature).
    int generation() const { return generation_; }

    // Viewport.
    QTransform viewportMatrix() const;
    void setViewportMatrix(const QTransform& matrix);
    // Moves there over the move duration (at once when motion is reduced).
    void animateTo(const QTransform& matrix);
    double scale() const;
    std::optional<QPointF> globalToCanvasLocal(QPointF global) const;
    QPointF canvasLocalToGlobal(QPointF local) const;
    QPointF canvasLocalToScene(QPointF local) const;
    QPointF sceneToCanvasLocal(QPointF scene) const;
    // The tree centred and never enlarged; before there is a graph or a size,
    // the same fit once both exist.
    void fitToViewport();
    // About the canvas centre, at once.
    void zoomBy(double factor);
    // After the new layout: keeps the toggled card where it was and, when it
    // opened, brings its children into view.
    void settleAfterToggle(std::optional<QPointF> oldPosition, bool expanded, const QString& nodeId);
    // Notes where the node stands, runs the toggle (which builds the map
    // again, maybe dropping the card that asked) and settles after it.
    void toggleAndSettle(QString nodeId, bool expanding, const std::function<void()>& toggle);
    // A signature other than the last restarts the canvas after the frame
    // that shows the change (at once while nothing is shown): a fresh layout
    // at the identity matrix with the cards kept, then a fit.
    void setLayoutSignature(const QString& signature);
    void forgetLayoutSignature();
    const std::optional<QString>& layoutSignature() const { return signature_; }

    // Moves of cards and of the viewport; tests set 0.
    void setMoveDuration(int milliseconds) { moveDuration_ = milliseconds; }
    // 0 when the platform reduces motion.
    int effectiveMoveDuration() const;
    bool isAnimating() const;

Q_SIGNALS:
    void viewportMatrixChanged();
    void scaleChanged(double scale);
    // After every build, once the cards stand in the scene.
    void contentBuilt();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Gesture;
    struct CardMove;
    // A build under the last key keeps unchanged cards and moves the rest
    // from their old places; a restart keeps them and places at once; a new
    // key makes every card again.
    enum class BuildKind { sameKey, restart, newKey };

    // The viewport is shown and has a size.
    bool hasCanvasBox() const;
    void build(BuildKind kind);
    void restart();
    void runPendingFit();
    void zoomAbout(QPointF anchor, double factor);
    void stopViewportAnimation();
    void finishCardMoves();
    void stepCardMoves(double progress);
    void refreshEdges();
    void removeEdgesFrom(std::size_t first);
    void startLongPress();

    std::shared_ptr<TreeCanvasContent> content_;
    QString builtKey_;
    int generation_ = 0;
    QPen edgePen_;
    std::vector<TreeCanvasCardItem*> cards_;
    // The card key each card was made under, beside it.
    std::vector<QString> cardKeys_;
    std::vector<TreeCanvasEdgeItem*> edges_;
    std::optional<QString> signature_;
    bool restartQueued_ = false;
    // The restart waits for the viewport's next paint.
    bool restartAfterPaint_ = false;
    bool fitPending_ = false;
    int moveDuration_ = kDefaultMoveDurationMs;
    double lastScale_ = 1;
    std::vector<CardMove> moves_;
    QPointer<QVariantAnimation> cardMoves_;
    QPointer<QVariantAnimation> viewportMove_;
    QTimer* longPress_ = nullptr;
    std::unique_ptr<Gesture> gesture_;
};

// The drag controller's inputs read from a view.
TreeDragInputs treeDragInputsOver(TreeCanvasView* view, std::function<bool(const QString&)> canDrag,
                                  std::function<void(const QString&, int)> onReorder);

}  // namespace quillory::tree_canvas
