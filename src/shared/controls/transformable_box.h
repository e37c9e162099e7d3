#pragma once
// A box the pointer moves by its body and resizes by its corner handles,
// kept inside a clamping rectangle and above a minimum size. The keys held
// while resizing choose the mode: Alt about the centre, Shift keeping the
// proportions, both together both; no key from the opposite corner. Every
// change is reported as a rectangle in the parent's coordinates; the owner
// decides what the box shows by calling setBoxRect. Touch and stylus input
// reach it as the mouse events Qt makes of them.
//
//     auto* box = new TransformableBox(canvas);
//     box->setClampingRect(canvas->rect());
//     box->setBoxRect(QRectF(40, 40, 120, 80));
//     connect(box, &TransformableBox::rectChanged, model, &Model::setRect);

#include <QFlags>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

namespace quillory::controls {

class TransformableBox : public QWidget {
    Q_OBJECT

public:
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    enum class ResizeMode { free, proportional, centred, centredProportional };
    // The square around each corner that takes a resize.
    static constexpr double kHandleTouchSize = 24;

    explicit TransformableBox(QWidget* parent = nullptr);

    // The box in the parent's coordinates; the widget covers it and its handles.
    void setBoxRect(const QRectF& rect);
    QRectF boxRect() const { return rect_; }
    void setClampingRect(const QRectF& rect) { clamp_ = rect; }
    QRectF clampingRect() const { return clamp_; }
    void setMinimumBoxSize(const QSizeF& size) { minimum_ = size; }
    QSizeF minimumBoxSize() const { return minimum_; }
    void setCorners(std::initializer_list<Corner> corners);
    bool hasCorner(Corner corner) const { return corners_[std::size_t(corner)]; }
    // A widget drawn centred on the corner (for example a handle square); owned by the box.
    void setHandleWidget(Corner corner, QWidget* handle);
    QWidget* handleWidget(Corner corner) const { return handles_[std::size_t(corner)]; }

    // The mode the keys give.
    static ResizeMode resizeModeFor(Qt::KeyboardModifiers modifiers);
    // The box after dragging corner by delta from start, in mode, kept at or
    // above minimum and inside clamp.
    static QRectF resized(const QRectF& start, Corner corner, const QPointF& delta, ResizeMode mode,
                          const QSizeF& minimum, const QRectF& clamp);
    // The box moved by delta and kept inside clamp.
    static QRectF moved(const QRectF& start, const QPointF& delta, const QRectF& clamp);

Q_SIGNALS:
    // A press on the body or a handle begins a gesture; its release ends it,
    // and so does hiding the box or its losing the mouse mid-press.
    void gestureStarted();
    void gestureFinished();
    void rectChanged(const QRectF& rect);
    // A press and release that did not move the box.
    void tapped();
    void doubleTapped();

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The corner whose touch square holds the point (own coordinates).
    std::optional<Corner> cornerAt(const QPointF& point) const;
    QRectF touchSquare(Corner corner) const;
    void layOut();
    // Ends a press that had no release, without a tap.
    void abandonPress();

    QRectF rect_;
    QRectF clamp_ = QRectF(0, 0, 400, 640);
    QSizeF minimum_ = QSizeF(44, 32);
    std::array<bool, 4> corners_ = {true, true, true, true};
    std::array<QWidget*, 4> handles_ = {nullptr, nullptr, nullptr, nullptr};

    bool pressed_ = false;
    bool movedSincePress_ = false;
    std::optional<Corner> dragCorner_;
    QPointF pressGlobal_;
    QRectF pressRect_;
};

}  // namespace quillory::controls
