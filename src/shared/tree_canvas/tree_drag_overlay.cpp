/*
 * Draws the running drag on a transparent widget laid over the canvas viewport. Each changed
 * signal from the controller leads to follow(), which stores the link and slot to paint and asks
 * for a repaint; the paint event then takes the ghost's place, scale and badge from the live
 * session. Session positions arrive already in canvas coordinates, so nothing here applies the
 * viewport matrix. The ghost card is built on first paint, reused while node and axis stay the
 * same, and dropped when the session ends.
 */
#include "shared/tree_canvas/tree_drag_overlay.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace quillory::tree_canvas {

namespace {

constexpr double kDragLinkWidth = 2.2;
// Keeps the link visibly curved when its ends are close together along the axis.
constexpr double kHandleMinimum = 24;
constexpr double kSlotWidth = 3.5;
constexpr double kSlotDot = 4;
constexpr int kBadgePixelSize = 11;

// Used for both measuring and drawing the badge; the two must share a font or the text would not
// fit its box.
QFont dropBadgeFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kBadgePixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

// An item and its visible children, as the scene would draw them.
void paintGhostItem(QPainter& painter, QGraphicsItem& item) {
    QStyleOptionGraphicsItem option;
    option.exposedRect = item.boundingRect();
    option.rect = option.exposedRect.toRect();
    painter.save();
    item.paint(&painter, &option, nullptr);
    painter.restore();
    for (QGraphicsItem* child : item.childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        // Rebuilds the child's placement by hand: position, then scale about the origin point,
        // then its own transform. A child at (10, 20) with scale 2 and origin (5, 5) has its local
        // (0, 0) land at (5, 15). The order matters, and save and restore keep one child's
        // placement from reaching the next.
        painter.save();
        painter.translate(child->pos());
        painter.translate(child->transformOriginPoint());
        painter.scale(child->scale(), child->scale());
        painter.translate(-child->transformOriginPoint());
        painter.setTransform(child->transform(), true);
        paintGhostItem(painter, *child);
        painter.restore();
    }
}

}  // namespace

void TreeDragOverlayPainter::paint(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the distance along the axis, at least 24: ends 100 apart give 50, ends 10 apart give
    // 24. The distance is absolute, so the curve still leaves forwards and arrives from behind
    // when the card is dragged back past its parent.
    const double handle = horizontalAxis ? std::max(std::abs(to.x() - from.x()) / 2, kHandleMinimum)
                                         : std::max(std::abs(to.y() - from.y()) / 2, kHandleMinimum);
    QPainterPath link(from);
    if (horizontalAxis) {
        link.cubicTo(QPointF(from.x() + handle, from.y()), QPointF(to.x() - handle, to.y()), to);
    } else {
        link.cubicTo(QPointF(from.x(), from.y() + handle), QPointF(to.x(), to.y() - handle), to);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lineColor, kDragLinkWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(link);
    if (!slot) {
        return;
    }
    painter.setPen(QPen(accentColor, kSlotWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(slot->lineStart, slot->lineEnd);
    // Without a pen the dots keep their radius of 4; the slot's stroke would widen them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColor);
    painter.drawEllipse(slot->lineStart, kSlotDot, kSlotDot);
    painter.drawEllipse(slot->lineEnd, kSlotDot, kSlotDot);
}

TreeDragOverlay::TreeDragOverlay(TreeCanvasView* view, TreeDragReorderController* controller,
                                 TreeGhostBuilder ghostBuilder, QString dropLabel)
    : QWidget(view), controller_(controller), ghostBuilder_(std::move(ghostBuilder)),
      dropLabel_(std::move(dropLabel)) {
    setObjectName(QStringLiteral("tree-drag-overlay"));
    // Lets the pointer events of the drag reach the canvas underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A child of the view, not of its viewport: scrolling moves the viewport's children.
    viewport_ = view->viewport();
    setGeometry(viewport_->geometry());
    // The overlay is the viewport's sibling and gets no layout from it, so it watches the
    // viewport's resizes and moves and copies its geometry.
    viewport_->installEventFilter(this);
    if (controller) {
        connect(controller, &TreeDragReorderController::changed, this, &TreeDragOverlay::follow);
    }
    raise();
    show();
}

// Defined here, where TreeCanvasCardItem is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the ghost.
TreeDragOverlay::~TreeDragOverlay() = default;

bool TreeDragOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        setGeometry(viewport_->geometry());
    }
    // The base filter does not consume the event, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

std::optional<TreeDragOverlayPainter> TreeDragOverlay::currentPainter() const {
    if (!controller_ || !controller_->session()) {
        return std::nullopt;
    }
    const TreeDragSession& session = *controller_->session();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    TreeDragOverlayPainter painter;
    painter.lineColor = appearance::withAlpha(scheme.primary, 0.65);
    // Falls back to the secondary colour when the scheme has no valid tertiary one.
    painter.accentColor = scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    painter.from = session.outgoingAnchor;
    painter.to = session.incomingAnchor;
    painter.horizontalAxis = session.axis == TreeEdgeAxis::Horizontal;
    painter.slot = session.slot;
    return painter;
}

std::optional<QRectF> TreeDragOverlay::badgeRect() const {
    if (!controller_ || !controller_->session() || !controller_->session()->slot) {
        return std::nullopt;
    }
    const TreeDragDropSlot& slot = *controller_->session()->slot;
    const QPointF middle = (slot.lineStart + slot.lineEnd) / 2;
    // Above and right of a horizontal slot line, below and right of a vertical one. A line from
    // (100, 200) to (300, 200) has its middle at (200, 200) and puts the corner at (212, 166).
    const QPointF corner = middle + (slot.horizontalAxis ? QPointF(12, -34) : QPointF(10, 8));
    const QFontMetricsF metrics(dropBadgeFont(font()));
    // The extra 20 and 8 become 10 at each side and 4 above and below, as the text is drawn
    // centred.
    return QRectF(corner, QSizeF(metrics.horizontalAdvance(dropLabel_) + 20, metrics.height() + 8));
}

void TreeDragOverlay::follow() {
    const std::optional<TreeDragOverlayPainter> next = currentPainter();
    // Clearing the id and axis with the ghost makes the next drag build a new card, even for the
    // same node, so it shows the node's content at that time.
    if (!next) {
        ghost_.reset();
        ghostId_.clear();
        ghostAxis_.reset();
    }
    painted_ = next;
    // Also needed when the drag has ended, to wipe the last link and ghost from the screen.
    update();
}

TreeCanvasCardItem* TreeDragOverlay::ghostFor(const TreeDragSession& session) {
    if (!ghostBuilder_) {
        return nullptr;
    }
    // The id and axis are stored even if the builder returned null, so a node without a ghost is
    // not asked for again on each repaint.
    if (ghostId_ != session.nodeId || ghostAxis_ != session.axis) {
        ghost_ = ghostBuilder_(session.nodeId, session.axis);
        ghostId_ = session.nodeId;
        ghostAxis_ = session.axis;
    }
    return ghost_.get();
}

void TreeDragOverlay::paintEvent(QPaintEvent*) {
    if (!controller_ || !controller_->session() || !painted_) {
        return;
    }
    const TreeDragSession session = *controller_->session();
    QPainter painter(this);
    // Painted first, so that the ghost covers the link's end and the badge lies over both.
    painted_->paint(painter);

    if (TreeCanvasCardItem* ghost = ghostFor(session)) {
        painter.save();
        // The card paints in its own unscaled units; moving to the ghost's origin and scaling by
        // the view's factor makes it as large as the cards on the canvas.
        painter.translate(session.ghostOrigin);
        painter.scale(session.scale, session.scale);
        painter.setOpacity(kGhostOpacity);
        paintGhostItem(painter, *ghost);
        painter.restore();
    }

    if (const std::optional<QRectF> badge = badgeRect()) {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.tertiaryContainer);
        painter.drawRoundedRect(*badge, badge->height() / 2, badge->height() / 2);
        painter.setFont(dropBadgeFont(font()));
        painter.setPen(scheme.onTertiaryContainer);
        painter.drawText(*badge, Qt::AlignCenter, dropLabel_);
    }
}

}  // namespace quillory::tree_canvas

#include "moc_tree_drag_overlay.cpp"
