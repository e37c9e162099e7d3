/*
 * Turns mouse input on a widget into proposed rectangles for a box. A press stores the box and the
 * pointer's global position, and each move works out a fresh rectangle from that start through
 * moved() or resized() and emits it. The box itself changes only in setBoxRect, so it follows the
 * pointer only if the owner passes the rectangle back. layOut() derives the widget's geometry, the
 * handles' places and the mask from the box and its enabled corners, and runs after a change to
 * any of them.
 */
#include "shared/controls/transformable_box.h"

#include <QMouseEvent>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace quillory::controls {
namespace {

// 12 logical pixels: the widget reaches this far past the box on each side, so in the widget's own
// coordinates the box is taken to start at (12, 12).
constexpr double kTransformHalfTouch = TransformableBox::kHandleTouchSize / 2;

// +1 when the corner's horizontal edge grows to the right (or down), −1 to the left (or up).
QPointF transformGrowth(TransformableBox::Corner corner) {
    switch (corner) {
        case TransformableBox::Corner::topLeft: return {-1, -1};
        case TransformableBox::Corner::topRight: return {1, -1};
        case TransformableBox::Corner::bottomLeft: return {-1, 1};
        case TransformableBox::Corner::bottomRight: return {1, 1};
    }
    return {1, 1};
}

QPointF transformCornerPoint(const QRectF& rect, TransformableBox::Corner corner) {
    switch (corner) {
        case TransformableBox::Corner::topLeft: return rect.topLeft();
        case TransformableBox::Corner::topRight: return rect.topRight();
        case TransformableBox::Corner::bottomLeft: return rect.bottomLeft();
        case TransformableBox::Corner::bottomRight: return rect.bottomRight();
    }
    return rect.bottomRight();
}

// Limits value to [low, high]; the lower bound wins when they cross.
double transformLimit(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

TransformableBox::TransformableBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

void TransformableBox::setBoxRect(const QRectF& rect) {
    rect_ = rect;
    layOut();
}

void TransformableBox::setCorners(std::initializer_list<Corner> corners) {
    // The list replaces the earlier set; an empty one leaves a box that can be moved but not
    // resized.
    corners_ = {false, false, false, false};
    for (const Corner corner : corners) corners_[std::size_t(corner)] = true;
    layOut();
}

void TransformableBox::setHandleWidget(Corner corner, QWidget* handle) {
    QWidget*& slot = handles_[std::size_t(corner)];
    // The box deletes the handle it replaces, and a null handle just empties the slot.
    delete slot;
    slot = handle;
    if (handle != nullptr) {
        handle->setParent(this);
        // The box takes every press itself and tells the handles by position.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // setParent hides a widget, so this call is also what shows the new handle, provided its
    // corner is enabled.
    layOut();
}

TransformableBox::ResizeMode TransformableBox::resizeModeFor(Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (alt && shift) return ResizeMode::centredProportional;
    if (alt) return ResizeMode::centred;
    if (shift) return ResizeMode::proportional;
    return ResizeMode::free;
}

// Shifts the box without changing its size. With a clamp from 0 to 400, a box 120 wide at x 300
// moved by 50 would reach 350 and is held at 400 - 120 = 280. A box larger than the clamp lines up
// with its left or top edge.
QRectF TransformableBox::moved(const QRectF& start, const QPointF& delta, const QRectF& clamp) {
    const QRectF shifted = start.translated(delta);
    const double x = transformLimit(shifted.x(), clamp.left(), clamp.right() - shifted.width());
    const double y = transformLimit(shifted.y(), clamp.top(), clamp.bottom() - shifted.height());
    return {x, y, shifted.width(), shifted.height()};
}

QRectF TransformableBox::resized(const QRectF& start, Corner corner, const QPointF& delta, ResizeMode mode,
                                 const QSizeF& minimum, const QRectF& clamp) {
    const QPointF growth = transformGrowth(corner);
    const bool centred = mode == ResizeMode::centred || mode == ResizeMode::centredProportional;
    const bool proportional = mode == ResizeMode::proportional || mode == ResizeMode::centredProportional;
    // About the centre, both opposite edges move, so a drag counts twice. Dragging the bottom
    // right corner of (40, 40, 120, 80) by (10, 5) gives 130 by 85 in free mode with the top left
    // fixed, and 140 by 90 at (30, 35) in centred mode.
    const double factor = centred ? 2 : 1;
    double width = start.width() + factor * growth.x() * delta.x();
    double height = start.height() + factor * growth.y() * delta.y();

    // What the clamping rectangle leaves: from the centre both ways, or from the fixed corner.
    const QPointF centre = start.center();
    // 3 minus the index is the diagonally opposite corner: topLeft 0 pairs with bottomRight 3,
    // topRight 1 with bottomLeft 2. This depends on the order of the Corner enum, as do the arrays
    // indexed by it.
    const QPointF anchor = transformCornerPoint(start, Corner(3 - int(corner)));
    const double maxWidth = centred ? 2 * std::min(centre.x() - clamp.left(), clamp.right() - centre.x())
                            : growth.x() > 0 ? clamp.right() - anchor.x()
                                             : anchor.x() - clamp.left();
    const double maxHeight = centred ? 2 * std::min(centre.y() - clamp.top(), clamp.bottom() - centre.y())
                             : growth.y() > 0 ? clamp.bottom() - anchor.y()
                                              : anchor.y() - clamp.top();

    // The ratios below divide by the starting sides, so a box with an empty side is resized freely
    // instead.
    if (proportional && start.width() > 0 && start.height() > 0) {
        // One scale serves both sides, so the stricter limit counts: the larger ratio for the
        // minimum, the smaller for the clamp. With a minimum of 44 by 32, a 120 by 80 box may
        // shrink to max(0.37, 0.4) = 0.4, that is 48 by 32. If the two limits cross, the minimum
        // wins and the box may leave the clamp.
        const double low = std::max(minimum.width() / start.width(), minimum.height() / start.height());
        const double high = std::min(maxWidth / start.width(), maxHeight / start.height());
        // The side dragged further in proportion leads: 120 by 80 dragged by (10, 20) asks for
        // 1.08 and 1.25, takes 1.25 and becomes 150 by 100.
        const double scale = transformLimit(std::max(width / start.width(), height / start.height()), low, high);
        width = start.width() * scale;
        height = start.height() * scale;
    } else {
        width = transformLimit(width, minimum.width(), maxWidth);
        height = transformLimit(height, minimum.height(), maxHeight);
    }

    if (centred) return {centre.x() - width / 2, centre.y() - height / 2, width, height};
    // Placed from the anchor after limiting, so the opposite corner stays put even when the size
    // was cut back.
    const double left = growth.x() > 0 ? anchor.x() : anchor.x() - width;
    const double top = growth.y() > 0 ? anchor.y() : anchor.y() - height;
    return {left, top, width, height};
}

// Uses only the box's size, since the result is in the widget's own coordinates.
QRectF TransformableBox::touchSquare(Corner corner) const {
    const QPointF point = transformCornerPoint(QRectF(QPointF(kTransformHalfTouch, kTransformHalfTouch), rect_.size()),
                                               corner);
    return {point.x() - kTransformHalfTouch, point.y() - kTransformHalfTouch, kHandleTouchSize, kHandleTouchSize};
}

std::optional<TransformableBox::Corner> TransformableBox::cornerAt(const QPointF& point) const {
    // On a box less than 24 across the squares overlap, and the first corner in this order takes
    // the press.
    for (const Corner corner : {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight}) {
        if (hasCorner(corner) && touchSquare(corner).contains(point)) return corner;
    }
    return std::nullopt;
}

void TransformableBox::layOut() {
    const QRectF outer = rect_.adjusted(-kTransformHalfTouch, -kTransformHalfTouch, kTransformHalfTouch,
                                        kTransformHalfTouch);
    setGeometry(outer.toAlignedRect());
    // Only the body and the handles' squares take the pointer; the band
    // between them lets presses through to what lies below.
    const QRect body = QRectF(QPointF(kTransformHalfTouch, kTransformHalfTouch), rect_.size()).toAlignedRect();
    QRegion region(body);
    for (const Corner corner : {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight}) {
        QWidget* handle = handles_[std::size_t(corner)];
        const QRectF square = touchSquare(corner);
        if (handle != nullptr) {
            handle->setVisible(hasCorner(corner));
            // A plain QWidget has no valid size hint, so its current size is used.
            const QSize size = handle->sizeHint().isValid() ? handle->sizeHint() : handle->size();
            handle->setGeometry(QRect(QPoint(int(std::lround(square.center().x() - size.width() / 2.0)),
                                             int(std::lround(square.center().y() - size.height() / 2.0))),
                                      size));
        }
        if (hasCorner(corner)) region += square.toAlignedRect();
    }
    // The mask clips painting as well as input, so whatever part of a handle lies outside this
    // region is not shown.
    setMask(region);
}

bool TransformableBox::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) abandonPress();
    return QWidget::event(event);
}

void TransformableBox::hideEvent(QHideEvent* event) {
    // A hidden box gets no release; the owner would wait for it forever.
    abandonPress();
    QWidget::hideEvent(event);
}

void TransformableBox::abandonPress() {
    if (!pressed_) return;
    // Cleared before the signal, so a slot that hides the box comes back here and returns at once
    // without a second finish.
    pressed_ = false;
    dragCorner_.reset();
    Q_EMIT gestureFinished();
}

void TransformableBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    movedSincePress_ = false;
    dragCorner_ = cornerAt(event->position());
    // Global, because the widget itself moves under the pointer during the drag, which would shift
    // local positions.
    pressGlobal_ = event->globalPosition();
    pressRect_ = rect_;
    event->accept();
    Q_EMIT gestureStarted();
}

void TransformableBox::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    const QPointF delta = event->globalPosition() - pressGlobal_;
    // A move event without displacement must not spoil a tap. Once the box has moved, a return to
    // the starting point has to be reported, or the box would stay one step off.
    if (delta.isNull() && !movedSincePress_) return;
    movedSincePress_ = true;
    // The keys are read at every move and the result is worked out from the pressed rectangle, so
    // changing mode in mid-drag leaves no trace of the earlier mode.
    const QRectF next = dragCorner_ ? resized(pressRect_, *dragCorner_, delta, resizeModeFor(event->modifiers()),
                                              minimum_, clamp_)
                                    : moved(pressRect_, delta, clamp_);
    event->accept();
    Q_EMIT rectChanged(next);
}

void TransformableBox::mouseReleaseEvent(QMouseEvent* event) {
    // The release after a double tap belongs to no gesture and is no tap.
    event->accept();
    if (!pressed_) return;
    pressed_ = false;
    dragCorner_.reset();
    // Decided before gestureFinished runs its slots; tapped follows only after the gesture has
    // ended.
    const bool tap = !movedSincePress_;
    Q_EMIT gestureFinished();
    if (tap) Q_EMIT tapped();
}

void TransformableBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double tap: the first one has already tapped.
    event->accept();
    abandonPress();
    Q_EMIT doubleTapped();
}

}  // namespace quillory::controls

#include "moc_transformable_box.cpp"
