/*
 * Shows a tree graph as card and edge items in one lasting scene, and turns mouse, wheel and pinch
 * input into pans, zooms and card signals. New content passes through setContent into build, which
 * finishes running moves, keeps or makes the cards, measures them, lays out the graph, and places
 * cards before edges. Cards, their keys and the graph's nodes share one index order, which the
 * edge renderer relies on when it asks for live card positions. Fits and restarts that come too
 * early wait in flags until a build, show, resize or paint picks them up.
 */
#include "shared/tree_canvas/tree_canvas_view.h"

#include "platform/system/motion_preference.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_node_collapse_toggle.h"
#include "shared/tree_canvas/tree_viewport_math.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QHash>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace quillory::tree_canvas {

namespace {

// Room to pan in every direction at every scale.
constexpr double kSceneReach = 500000;
// The scale one notch of the wheel zooms by with Ctrl held.
constexpr double kWheelNotchZoom = 1.2;

// The rect is fixed because the view takes its scroll ranges from it. A rect grown from the items
// would leave no range for a small tree, and the scroll offsets that carry the translation would
// be clamped.
QGraphicsScene* makeCanvasScene(QObject* parent) {
    auto* scene = new QGraphicsScene(parent);
    scene->setSceneRect(-kSceneReach, -kSceneReach, 2 * kSceneReach, 2 * kSceneReach);
    return scene;
}

}  // namespace

// One card's animated way from its old place to its new one. The card is a guarded pointer, so a
// step passes over one that has been destroyed meanwhile.
struct TreeCanvasView::CardMove {
    QPointer<TreeCanvasCardItem> card;
    QPointF from;
    QPointF to;
};

// One edge; its bounds follow the drawn shape, so edges off the screen are
// culled like cards.
class TreeCanvasEdgeItem : public QGraphicsItem {
public:
    TreeCanvasEdgeItem(std::shared_ptr<const TreeCanvasGraph> graph,
                       std::shared_ptr<const TreeEdgeRendererBase> renderer, const QPen& pen, int edge)
        : graph_(std::move(graph)), renderer_(std::move(renderer)), pen_(pen), edge_(edge) {
        setAcceptedMouseButtons(Qt::NoButton);
        // The exposed part reaches the renderer, which leaves out what lies outside it.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        // Cards keep the default Z of 0, so edges are drawn beneath them.
        setZValue(-1);
        refresh();
    }

    // prepareGeometryChange has to come before bounds_ changes, since the scene needs the old
    // bounds to repaint the area left behind and to keep its item index right.
    void refresh() {
        prepareGeometryChange();
        const TreeCanvasEdge& edge = graph_->edges()[static_cast<std::size_t>(edge_)];
        geometry_ = renderer_->geometry(*graph_, edge);
        bounds_ = renderer_->paintBounds(*graph_, edge);
    }

    // Takes the edge of a new build; one drawn as before is not painted again.
    void reuse(std::shared_ptr<const TreeCanvasGraph> graph, std::shared_ptr<const TreeEdgeRendererBase> renderer,
               const QPen& pen, int edge) {
        // The comparison has to run before the members are replaced, as it sets the new edge
        // against the pen, renderer and geometry last drawn. Even when they match, the new graph,
        // renderer and index are taken over, so a later paint reads the new build and the old one
        // can be released.
        const bool drawnAsBefore =
            pen == pen_ && renderer->drawsLike(*renderer_) &&
            renderer->geometry(*graph, graph->edges()[static_cast<std::size_t>(edge)]) == geometry_;
        graph_ = std::move(graph);
        renderer_ = std::move(renderer);
        pen_ = pen;
        edge_ = edge;
        if (!drawnAsBefore) {
            refresh();
            update();
        }
    }

    QRectF boundingRect() const override { return bounds_; }

    // Draws from the graph, not from geometry_, which serves as the record that reuse compares
    // with. Without a style option the whole bounds count as exposed.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        painter->setRenderHint(QPainter::Antialiasing);
        renderer_->renderEdge(*painter, *graph_, graph_->edges()[static_cast<std::size_t>(edge_)], pen_,
                              option ? option->exposedRect : bounds_);
    }

private:
    std::shared_ptr<const TreeCanvasGraph> graph_;
    std::shared_ptr<const TreeEdgeRendererBase> renderer_;
    QPen pen_;
    int edge_;
    TreeEdgeGeometry geometry_;
    QRectF bounds_;
};

// The state of one press, from button down to release. The press sets either card or toggle, or
// neither on empty canvas. Both are guarded pointers, because a signal handler may rebuild the
// canvas and drop the item while the button is still held.
struct TreeCanvasView::Gesture {
    QPoint pressPosition;
    QPoint lastPosition;
    QPointer<TreeCanvasCardItem> card;
    QPointer<TreeNodeCollapseToggle> toggle;
    bool panning = false;
    bool longPress = false;
};

// Both anchors are off because setViewportMatrix sets the transform and the scroll offsets itself;
// an anchor would make Qt scroll on its own after a zoom or a resize. The identity matrix at the
// end puts the scene origin at the viewport's top left corner.
TreeCanvasView::TreeCanvasView(QWidget* parent) : QGraphicsView(parent) {
    setScene(makeCanvasScene(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::Antialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(false);
    setViewportMatrix(QTransform());

    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    connect(longPress_, &QTimer::timeout, this, &TreeCanvasView::startLongPress);
}

// The renderer is shared and may outlive the view, while its position source captures this view,
// so the source is taken away first.
TreeCanvasView::~TreeCanvasView() {
    if (content_ && content_->renderer) {
        content_->renderer->setPositionSource({});
    }
}

QPen TreeCanvasView::edgePenFor(const appearance::AppColorScheme& scheme) {
    // A scheme without a valid outline variant falls back to its onBackground colour.
    const QColor color = scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.onBackground;
    return QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Rebuilds under the same key, so cards with an unchanged card key stay and the edges see a
// different pen in reuse. Before the first content the pen is just stored, and the first build
// uses it.
void TreeCanvasView::setEdgePen(const QPen& pen) {
    edgePen_ = pen;
    if (content_) {
        build(BuildKind::sameKey);
    }
}

const TreeCanvasGraph* TreeCanvasView::graph() const { return content_ ? &content_->graph : nullptr; }

TreeEdgeAxis TreeCanvasView::axis() const {
    return content_ && content_->renderer ? content_->renderer->axis() : TreeEdgeAxis::Horizontal;
}

// The position has to be read before the toggle runs, since the toggle may rebuild the graph. The
// id is taken by value because the card that owns the caller's string may go away during the
// toggle.
void TreeCanvasView::toggleAndSettle(QString nodeId, bool expanding, const std::function<void()>& toggle) {
    const std::optional<QPointF> old = nodePosition(nodeId);
    if (toggle) toggle();
    settleAfterToggle(old, expanding, nodeId);
}

// Reads the graph, not the card, so during a move it gives the place the card is heading for.
std::optional<QPointF> TreeCanvasView::nodePosition(const QString& nodeId) const {
    const TreeCanvasGraph* laidOut = graph();
    const TreeCanvasNode* node = laidOut ? laidOut->node(nodeId) : nullptr;
    return node ? std::optional<QPointF>(node->position) : std::nullopt;
}

// Searches the cards in node order, so the first one wins if an id occurs twice.
TreeCanvasCardItem* TreeCanvasView::card(const QString& nodeId) const {
    for (TreeCanvasCardItem* card : cards_) {
        if (card->nodeId() == nodeId) {
            return card;
        }
    }
    return nullptr;
}

// The key is compared with that of the last build. A renderer that is being replaced loses its
// source here, because it may live on elsewhere; one that stays gets a new source in build. The
// old content survives the assignment for as long as edges still share its graph.
void TreeCanvasView::setContent(TreeCanvasContent content) {
    const bool sameKey = content_ && builtKey_ == content.generationKey;
    if (content_ && content_->renderer && content_->renderer != content.renderer) {
        content_->renderer->setPositionSource({});
    }
    content_ = std::make_shared<TreeCanvasContent>(std::move(content));
    build(sameKey ? BuildKind::sameKey : BuildKind::newKey);
}

// Needs content_ to be set. The order matters: card sizes come before the layout, the layout
// before the card positions, and those before the edges, whose geometry is taken as soon as they
// are made or reused.
void TreeCanvasView::build(BuildKind kind) {
    // Puts cards still on their way onto their targets, so the places noted below are laid-out
    // ones and no old move keeps running into the new build.
    finishCardMoves();
    TreeCanvasContent& content = *content_;
    // Where each card stands now, for the moves of a build under the same
    // key, and the cards that build may keep, by id.
    QHash<QString, QPointF> previous;
    QHash<QString, std::size_t> keptCards;
    // A restart lays out the content already shown: its cards stay too.
    if (kind != BuildKind::newKey) {
        for (std::size_t index = 0; index < cards_.size(); ++index) {
            const QString& id = cards_[index]->nodeId();
            // With a repeated id the first card supplies both the old place and the card to keep;
            // later ones are left to be replaced.
            if (previous.contains(id)) {
                continue;
            }
            previous.insert(id, cards_[index]->pos());
            if (content.cardKey && !cardKeys_[index].isEmpty()) {
                keptCards.insert(id, index);
            }
        }
    }
    // One scene for every build: kept cards and edges drawn as before are
    // not painted again.
    const std::vector<TreeCanvasCardItem*> oldCards = std::move(cards_);
    const std::vector<QString> oldKeys = std::move(cardKeys_);
    std::vector<bool> keptOld(oldCards.size(), false);
    cards_.clear();
    cardKeys_.clear();

    TreeCanvasGraph& graph = content.graph;
    cards_.reserve(static_cast<std::size_t>(graph.nodeCount()));
    cardKeys_.reserve(static_cast<std::size_t>(graph.nodeCount()));
    for (int index = 0; index < graph.nodeCount(); ++index) {
        TreeCanvasNode& node = graph.nodeAt(index);
        QString key = content.cardKey ? content.cardKey(node.id) : QString();
        TreeCanvasCardItem* card = nullptr;
        // A card stays when its id was there before and its key is equal and not empty. A card
        // made under "k1" is kept if the key is again "k1", and made anew if it is now "k2".
        if (const auto kept = keptCards.constFind(node.id); kept != keptCards.constEnd() && !key.isEmpty() &&
                                                            oldKeys[*kept] == key) {
            card = oldCards[*kept];
            keptOld[*kept] = true;
            // Taken out of the candidates, so a second node with the same id cannot get the same
            // card.
            keptCards.erase(kept);
        } else {
            card = content.cardFactory ? content.cardFactory(node.id) : nullptr;
        }
        // Without a factory, or when it returns null, a bare card stands in so that the indices of
        // cards and nodes still match. Its key is cleared, so the next build asks the factory
        // again.
        if (!card) {
            card = new TreeCanvasCardItem(node.id);
            key.clear();
        }
        // Written into the content's own graph, because the layout run below works with these
        // sizes.
        node.size = card->nodeSize();
        cards_.push_back(card);
        cardKeys_.push_back(std::move(key));
    }
    // The cards not kept leave after this event: a toggle or card whose
    // callback rebuilt the canvas is still on the stack.
    for (std::size_t index = 0; index < oldCards.size(); ++index) {
        if (!keptOld[index]) {
            // removeItem hands ownership back to the caller, and takes the card off the canvas at
            // once although its deletion is deferred.
            scene()->removeItem(oldCards[index]);
            oldCards[index]->deleteLater();
        }
    }
    if (content.layout) {
        content.layout->run(graph);
    }

    // A restart or a new key places the cards directly, as does a move duration of 0.
    const bool animate = kind == BuildKind::sameKey && effectiveMoveDuration() > 0;
    std::vector<CardMove> moves;
    for (int index = 0; index < graph.nodeCount(); ++index) {
        TreeCanvasCardItem* card = cards_[static_cast<std::size_t>(index)];
        const QPointF target = graph.nodeAt(index).position;
        const auto from = previous.constFind(card->nodeId());
        // The match is by id, so a card made again under a changed key also moves from its
        // predecessor's place. Ids that are new go straight to their target.
        if (animate && from != previous.constEnd() && *from != target) {
            card->setPos(*from);
            moves.push_back(CardMove{card, *from, target});
        } else {
            card->setPos(target);
        }
        // Kept cards are already in this scene and need no adding.
        if (card->scene() != scene()) {
            scene()->addItem(card);
        }
    }

    if (content.renderer) {
        // Installed before the edges are touched, since making or reusing one asks for its
        // geometry at once. It reads the cards' current positions instead of the graph's, which
        // lets edges follow cards during a move. An index past the last card gives the origin.
        content.renderer->setPositionSource([this](int index) {
            return index < static_cast<int>(cards_.size()) ? cards_[static_cast<std::size_t>(index)]->pos()
                                                            : QPointF();
        });
        // The edges share the graph; the content keeps its own copy alive for the view.
        const auto shared = std::shared_ptr<const TreeCanvasGraph>(content_, &content_->graph);
        // Edge items are reused by position in the list, not by the nodes they join. With five
        // items and three new edges, the first three are reused and two deleted; with three items
        // and five edges, two are added.
        const auto count = static_cast<int>(graph.edges().size());
        for (int index = 0; index < count; ++index) {
            if (index < static_cast<int>(edges_.size())) {
                edges_[static_cast<std::size_t>(index)]->reuse(shared, content.renderer, edgePen_, index);
                continue;
            }
            auto* edge = new TreeCanvasEdgeItem(shared, content.renderer, edgePen_, index);
            scene()->addItem(edge);
            edges_.push_back(edge);
        }
        removeEdgesFrom(static_cast<std::size_t>(count));
    } else {
        removeEdgesFrom(0);
    }
    builtKey_ = content.generationKey;

    // Stored before the animation starts, because stepCardMoves reads the moves from here.
    moves_ = std::move(moves);
    if (!moves_.empty()) {
        cardMoves_ = new QVariantAnimation(this);
        cardMoves_->setStartValue(0.0);
        cardMoves_->setEndValue(1.0);
        cardMoves_->setDuration(effectiveMoveDuration());
        cardMoves_->setEasingCurve(QEasingCurve::OutCubic);
        connect(cardMoves_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { stepCardMoves(value.toDouble()); });
        cardMoves_->start(QAbstractAnimation::DeleteWhenStopped);
    }
    Q_EMIT contentBuilt();
    runPendingFit();
}

// The progress is already eased. A card going from (0, 0) to (0, 80) stands at (0, 40) when it is
// 0.5. Edges are refreshed after the loop, once the cards at both of their ends have moved.
void TreeCanvasView::stepCardMoves(double progress) {
    for (const CardMove& move : moves_) {
        if (move.card) {
            move.card->setPos(move.from + (move.to - move.from) * progress);
        }
    }
    refreshEdges();
}

void TreeCanvasView::finishCardMoves() {
    if (cardMoves_) {
        cardMoves_->stop();  // deletes it
        // Stopping leaves the cards where the last step put them, so a step at 1 takes them to
        // their targets.
        stepCardMoves(1);
    }
    moves_.clear();
}

void TreeCanvasView::removeEdgesFrom(std::size_t first) {
    for (std::size_t index = first; index < edges_.size(); ++index) {
        delete edges_[index];  // leaves the scene
    }
    // The minimum keeps resize from growing the list with null pointers: with three edges and
    // first at 5, three remain.
    edges_.resize(std::min(first, edges_.size()));
}

void TreeCanvasView::refreshEdges() {
    for (TreeCanvasEdgeItem* edge : edges_) {
        edge->refresh();
    }
}

bool TreeCanvasView::isAnimating() const { return cardMoves_ || viewportMove_; }

int TreeCanvasView::effectiveMoveDuration() const { return platform::platformReducesMotion() ? 0 : moveDuration_; }

// Viewport.

QTransform TreeCanvasView::viewportMatrix() const { return viewportTransform(); }

void TreeCanvasView::setViewportMatrix(const QTransform& matrix) {
    const double scale = largestAxisScale(matrix);
    // Whole pixels go to the scroll offsets, the fraction stays in the
    // transform, so repeated zooms do not drift by rounding.
    const auto scrollX = static_cast<int>(std::lround(-matrix.dx()));
    const auto scrollY = static_cast<int>(std::lround(-matrix.dy()));
    const QTransform kept(scale, 0, 0, scale, matrix.dx() + scrollX, matrix.dy() + scrollY);
    // Set before the scroll offsets, because their range follows the scale and a value could be
    // clamped to the old range. A shift by whole pixels leaves the transform equal, so it just
    // scrolls.
    if (transform() != kept) {
        setTransform(kept);
    }
    horizontalScrollBar()->setValue(scrollX);
    verticalScrollBar()->setValue(scrollY);
    if (scale != lastScale_) {
        lastScale_ = scale;
        Q_EMIT scaleChanged(scale);
    }
    // The scroll bars may already have reported a change through scrollContentsBy, one axis at a
    // time. This last signal comes when transform and both offsets stand, and also covers a change
    // of the transform alone.
    Q_EMIT viewportMatrixChanged();
}

// Stops a running move first, so the new one starts from the place reached. Scale and shift are
// interpolated separately: from scale 1 and shift (0, 0) to scale 2 and shift (-100, 0), the eased
// half is 1.5 and (-50, 0).
void TreeCanvasView::animateTo(const QTransform& matrix) {
    stopViewportAnimation();
    const int duration = effectiveMoveDuration();
    if (duration <= 0) {
        setViewportMatrix(matrix);
        return;
    }
    const QTransform start = viewportMatrix();
    const double fromScale = largestAxisScale(start);
    const double toScale = largestAxisScale(matrix);
    const QPointF fromShift(start.dx(), start.dy());
    const QPointF toShift(matrix.dx(), matrix.dy());
    viewportMove_ = new QVariantAnimation(this);
    viewportMove_->setStartValue(0.0);
    viewportMove_->setEndValue(1.0);
    viewportMove_->setDuration(duration);
    viewportMove_->setEasingCurve(QEasingCurve::OutCubic);
    connect(viewportMove_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        setViewportMatrix(
            scaleAndTranslate(fromScale + (toScale - fromScale) * t, fromShift + (toShift - fromShift) * t));
    });
    viewportMove_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Leaves the viewport where the last step put it, unlike finishCardMoves, which jumps to the end.
void TreeCanvasView::stopViewportAnimation() {
    if (viewportMove_) {
        viewportMove_->stop();
    }
}

double TreeCanvasView::scale() const { return largestAxisScale(viewportMatrix()); }

std::optional<QPointF> TreeCanvasView::globalToCanvasLocal(QPointF global) const {
    if (!hasCanvasBox()) {
        return std::nullopt;
    }
    return viewport()->mapFromGlobal(global);
}

QPointF TreeCanvasView::canvasLocalToGlobal(QPointF local) const { return viewport()->mapToGlobal(local); }

QPointF TreeCanvasView::canvasLocalToScene(QPointF local) const { return viewportMatrix().inverted().map(local); }

QPointF TreeCanvasView::sceneToCanvasLocal(QPointF scene) const { return viewportMatrix().map(scene); }

// If there is no graph or no visible size yet, the wish is kept for runPendingFit. When fitMatrix
// gives no matrix, the viewport stays as it is and nothing remains pending.
void TreeCanvasView::fitToViewport() {
    const TreeCanvasGraph* current = graph();
    if (!current || !hasCanvasBox()) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    if (const std::optional<QTransform> fit = fitMatrix(current->bounds(), viewport()->size())) {
        animateTo(*fit);
    }
}

// Called after a build, a show and a resize, so whichever supplies the last missing piece triggers
// the fit. Without a pending fit a resize leaves the user's view alone.
void TreeCanvasView::runPendingFit() {
    if (fitPending_ && graph() && hasCanvasBox()) {
        fitToViewport();
    }
}

void TreeCanvasView::zoomBy(double factor) {
    if (!hasCanvasBox()) {
        return;
    }
    zoomAbout(QRectF(viewport()->rect()).center(), factor);
}

// The anchor is in viewport coordinates. A running animation is stopped first, as its next step
// would overwrite the zoom.
void TreeCanvasView::zoomAbout(QPointF anchor, double factor) {
    stopViewportAnimation();
    setViewportMatrix(zoomMatrix(viewportMatrix(), factor, anchor));
}

void TreeCanvasView::settleAfterToggle(std::optional<QPointF> oldPosition, bool expanded, const QString& nodeId) {
    // After the frame, when the new layout stands.
    QTimer::singleShot(0, this, [this, oldPosition, expanded, nodeId] {
        // The graph and the node are looked up again here, because a build may have replaced them
        // since the call; a node no longer on the map ends the matter.
        const TreeCanvasGraph* current = graph();
        if (!current || !hasCanvasBox()) {
            return;
        }
        const int node = current->indexOf(nodeId);
        if (node < 0) {
            return;
        }
        std::vector<QRectF> children;
        for (int child : current->successors(node)) {
            children.push_back(current->nodeAt(child).rect());
        }
        const QTransform matrix = viewportMatrix();
        // The visible part in scene units: a viewport of 800 by 600 at scale 2 shows 400 by 300.
        const QRectF visible = matrix.inverted().mapRect(QRectF(viewport()->rect()));
        const QPointF shift = settleShift(oldPosition, current->nodeAt(node).rect(), children, expanded, visible);
        if (shift.isNull()) {
            return;
        }
        // The shift is in scene units, but the translation appended to the matrix is in pixels, so
        // a shift of 10 at scale 2 moves the canvas by 20.
        const double s = largestAxisScale(matrix);
        animateTo(matrix * QTransform::fromTranslate(shift.x() * s, shift.y() * s));
    });
}

// The first signature also counts as a change, since none is stored before it. Further changes
// while a restart is queued just replace the stored one, so they share a single restart.
void TreeCanvasView::setLayoutSignature(const QString& signature) {
    if (signature_ == signature) {
        return;
    }
    signature_ = signature;
    if (restartQueued_) {
        return;
    }
    restartQueued_ = true;
    // After the frame that shows the change; at once when no frame will come.
    if (hasCanvasBox()) {
        restartAfterPaint_ = true;
        viewport()->update();
    } else {
        QTimer::singleShot(0, this, &TreeCanvasView::restart);
    }
}

// With nothing stored, the next signature restarts the canvas even if it equals the old one.
void TreeCanvasView::forgetLayoutSignature() { signature_.reset(); }

// Clears both flags first, so a signature set by a listener during the build can queue another
// restart.
void TreeCanvasView::restart() {
    restartQueued_ = false;
    restartAfterPaint_ = false;
    stopViewportAnimation();
    setViewportMatrix(QTransform());
    if (!content_) {
        // The first content builds from scratch; the fit waits for it.
        fitPending_ = true;
        return;
    }
    ++generation_;
    build(BuildKind::restart);
    // If the viewport has no size when this runs, fitToViewport keeps the fit pending.
    QTimer::singleShot(0, this, &TreeCanvasView::fitToViewport);
}

// Gestures: a drag pans, also from a card (whose press still selects it); a
// long press within the drag distance hands its moves to the card; the wheel
// scrolls, Ctrl+wheel and pinch zoom about the pointer.

void TreeCanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    stopViewportAnimation();
    gesture_ = std::make_unique<Gesture>();
    gesture_->pressPosition = event->position().toPoint();
    gesture_->lastPosition = gesture_->pressPosition;
    // The items come topmost first, and the first toggle or card found takes the press. A toggle
    // is tested before its ancestors, so pressing one inside a card neither selects the card nor
    // starts a long press. Other items, such as edges, are passed over for what lies below.
    for (QGraphicsItem* item : items(gesture_->pressPosition)) {
        if (auto* toggle = dynamic_cast<TreeNodeCollapseToggle*>(item)) {
            gesture_->toggle = toggle;
            break;
        }
        QGraphicsItem* owner = item;
        // The item hit may be a part nested inside a card, so the search climbs to the card that
        // holds it.
        while (owner && !dynamic_cast<TreeCanvasCardItem*>(owner)) {
            owner = owner->parentItem();
        }
        if (owner) {
            gesture_->card = static_cast<TreeCanvasCardItem*>(owner);
            break;
        }
    }
    event->accept();
    if (gesture_->card) {
        longPress_->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        // The handler may rebuild the canvas or end the gesture, so the signal goes through a
        // local guarded pointer and nothing is used after it.
        QPointer<TreeCanvasCardItem> card = gesture_->card;
        Q_EMIT card->pressed(event->globalPosition());
    }
}

// Qt sends this event in place of the second press. Without the forwarding, the release that
// follows would find no gesture and the second tap would be lost.
void TreeCanvasView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TreeCanvasView::startLongPress() {
    if (!gesture_ || !gesture_->card || gesture_->panning) {
        return;
    }
    // Set before the signal, so moves that follow go to the card instead of panning.
    gesture_->longPress = true;
    const QPointF global = viewport()->mapToGlobal(QPointF(gesture_->lastPosition));
    QPointer<TreeCanvasCardItem> card = gesture_->card;
    Q_EMIT card->longPressStarted(global);
}

void TreeCanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (!gesture_) {
        event->ignore();
        return;
    }
    const QPoint position = event->position().toPoint();
    if (gesture_->longPress) {
        gesture_->lastPosition = position;
        if (QPointer<TreeCanvasCardItem> card = gesture_->card) {
            Q_EMIT card->longPressMoved(event->globalPosition());
        }
        return;
    }
    // With a drag distance of 10, a pointer moved by (6, 4) from the press starts the pan, and the
    // long press can no longer begin.
    if (!gesture_->panning
        && (position - gesture_->pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        gesture_->panning = true;
        longPress_->stop();
    }
    if (gesture_->panning) {
        // Measured from the last position, not from the press, so the canvas does not jump by the
        // drag distance when the pan starts. Dragging right lowers the scroll value, which makes
        // the content follow the pointer.
        const QPoint delta = position - gesture_->lastPosition;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    }
    gesture_->lastPosition = position;
}

void TreeCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    longPress_->stop();
    // Moved out before a handler runs, so a tap that rebuilds the canvas meets no gesture in
    // progress. A long press or a pan ends here without a tap.
    const std::unique_ptr<Gesture> gesture = std::move(gesture_);
    if (!gesture || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (gesture->longPress) {
        if (gesture->card) {
            Q_EMIT gesture->card->longPressEnded(event->globalPosition());
        }
        return;
    }
    if (gesture->panning) {
        return;
    }
    if (gesture->toggle) {
        // The toggle acts if the release is still within its shape; sliding off before letting go
        // cancels it.
        if (gesture->toggle->shape().contains(gesture->toggle->mapFromScene(mapToScene(event->position().toPoint())))) {
            gesture->toggle->tap();
        }
        return;
    }
    if (gesture->card) {
        Q_EMIT gesture->card->tapped(event->globalPosition());
    }
}

void TreeCanvasView::wheelEvent(QWheelEvent* event) {
    stopViewportAnimation();
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch is 120 units, so 240 zooms by 1.2 squared, or 1.44, and -120 by about
        // 0.83.
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0) {
            zoomAbout(event->position(), std::pow(kWheelNotchZoom, notches));
        }
        event->accept();
        return;
    }
    // Without pixel deltas, half the angle delta is used, which makes one notch scroll by 60
    // pixels.
    QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    if (event->modifiers() & Qt::ShiftModifier) {
        delta = QPoint(delta.y(), delta.x());
    }
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    event->accept();
}

bool TreeCanvasView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change in scale since the last event, so 0.05 zooms by
            // 1.05.
            zoomAbout(viewport()->mapFromGlobal(gesture->globalPosition()), 1 + gesture->value());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

bool TreeCanvasView::hasCanvasBox() const {
    return viewport()->isVisible() && viewport()->width() > 0 && viewport()->height() > 0;
}

void TreeCanvasView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    runPendingFit();
}

void TreeCanvasView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    runPendingFit();
}

void TreeCanvasView::paintEvent(QPaintEvent* event) {
    QGraphicsView::paintEvent(event);
    if (restartAfterPaint_) {
        restartAfterPaint_ = false;
        // Queued instead of called, because a restart changes the scene and must not do so inside
        // a paint event. The flag is cleared first, so another paint before then queues no second
        // one.
        QTimer::singleShot(0, this, &TreeCanvasView::restart);
    }
}

// The translation lives in the scroll offsets, so a pan changes the viewport matrix without
// passing through setViewportMatrix; this is where it is reported.
void TreeCanvasView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    Q_EMIT viewportMatrixChanged();
}

// The callbacks hold a guarded pointer and may outlive the view. After that they give no graph, no
// position, the identity matrix and the horizontal axis.
TreeDragInputs treeDragInputsOver(TreeCanvasView* view, std::function<bool(const QString&)> canDrag,
                                  std::function<void(const QString&, int)> onReorder) {
    QPointer<TreeCanvasView> canvas(view);
    TreeDragInputs inputs;
    inputs.graph = [canvas]() -> const TreeCanvasGraph* { return canvas ? canvas->graph() : nullptr; };
    inputs.toCanvasLocal = [canvas](QPointF global) -> std::optional<QPointF> {
        return canvas ? canvas->globalToCanvasLocal(global) : std::nullopt;
    };
    inputs.viewportMatrix = [canvas] { return canvas ? canvas->viewportMatrix() : QTransform(); };
    inputs.axis = [canvas] { return canvas ? canvas->axis() : TreeEdgeAxis::Horizontal; };
    inputs.canDrag = std::move(canDrag);
    inputs.onReorder = std::move(onReorder);
    return inputs;
}

}  // namespace quillory::tree_canvas

#include "moc_tree_canvas_view.cpp"
