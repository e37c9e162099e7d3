/*
 * Shows a picture with a crop frame of fixed aspect ratio that can be dragged, resized, zoomed and
 * nudged by keys. The frame is held in picture pixels and converted to widget coordinates for
 * painting and hit tests, so resizing the widget does not alter the crop. Mouse, wheel and key
 * handlers work out a wanted frame and pass it to setFrame, which fits it to the ratio and the
 * picture, repaints and sends frameChanged. The crop itself is read as whole pixels through
 * cropRegion.
 */
#include "features/story_bible/presentation/avatar_crop_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {

namespace {

// In widget coordinates, and twice the radius of the painted corner circles, so a near miss still
// grabs the corner.
constexpr double kHandleRadius = 12;
constexpr double kMinimumFrameSide = 16;  // picture pixels

}  // namespace

AvatarCropArea::AvatarCropArea(AvatarCropPicture picture, double aspectRatio, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), aspectRatio_(aspectRatio > 0 ? aspectRatio : 1.0) {
    setObjectName(QStringLiteral("avatarCropArea"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves also arrive with no button pressed; mouseMoveEvent ignores them while no grip is held.
    setMouseTracking(true);
    // The largest centred frame of the ratio.
    setFrame(QRectF(QPointF(0, 0), QSizeF(picture_.size())));
}

// For a 400 by 300 picture at ratio 1, the constructor's wish for the whole picture becomes a
// width of 300, placed at left 50 and top 0. A null picture gives an empty frame and no signal.
void AvatarCropArea::setFrame(const QRectF& wanted) {
    if (picture_.isNull()) {
        frame_ = QRectF();
        return;
    }
    const QSize size = picture_.size();
    const double maxWidth = std::min<double>(size.width(), size.height() * aspectRatio_);
    // Keeps the shorter side at 16 picture pixels: ratio 2 needs a width of 32, ratio 0.5 a width
    // of 16. The outer min keeps the clamp's bounds in order for pictures smaller than that.
    const double minWidth = std::min(maxWidth, kMinimumFrameSide * std::max(1.0, aspectRatio_));
    const double width = std::clamp(std::min(wanted.width(), wanted.height() * aspectRatio_), minWidth, maxWidth);
    const double height = width / aspectRatio_;
    const QPointF centre = wanted.center();
    // Position is limited after the size is settled, so a frame pushed against an edge stops there
    // instead of shrinking.
    const double left = std::clamp(centre.x() - width / 2, 0.0, size.width() - width);
    const double top = std::clamp(centre.y() - height / 2, 0.0, size.height() - height);
    frame_ = QRectF(left, top, width, height);
    update();
    Q_EMIT frameChanged();
}

QRect AvatarCropArea::cropRegion() const {
    if (picture_.isNull()) return QRect();
    // Size first, so a square frame crops a square wherever it stands.
    const QSize size = picture_.size();
    const int width = std::clamp(qRound(frame_.width()), 1, size.width());
    const int height = std::clamp(qRound(frame_.height()), 1, size.height());
    // The rounded size limits the position. In a picture 300 wide, left 250.5 and width 49.5 round
    // to 251 and 50, and the left is pulled back to 250 to stay inside.
    return QRect(std::clamp(qRound(frame_.left()), 0, size.width() - width),
                 std::clamp(qRound(frame_.top()), 0, size.height() - height), width, height);
}

double AvatarCropArea::scale() const {
    if (picture_.isNull()) return 1.0;
    // The smaller ratio lets the whole picture fit. A 1200 by 400 picture in a 600 by 400 widget
    // is shown at 0.5, as 600 by 200 with 100 free above and below.
    return std::min(width() / double(picture_.size().width()), height() / double(picture_.size().height()));
}

QRectF AvatarCropArea::pictureRect() const {
    if (picture_.isNull()) return QRectF();
    const double s = scale();
    const QSizeF shown(picture_.size().width() * s, picture_.size().height() * s);
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QRectF AvatarCropArea::frameOnScreen() const {
    const QRectF picture = pictureRect();
    const double s = scale();
    return QRectF(picture.left() + frame_.left() * s, picture.top() + frame_.top() * s, frame_.width() * s,
                  frame_.height() * s);
}

// Decoded again only when the shown size changes.
const QImage& AvatarCropArea::shownPicture(double devicePixelRatio) {
    // Measured in device pixels, so the picture stays sharp on scaled displays; at least 1 by 1
    // even when the widget has no area.
    const QSize wanted = (pictureRect().size() * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    if (shownFor_ != wanted) {
        shown_ = picture_.shownAt(wanted);
        shownFor_ = wanted;
    }
    return shown_;
}

void AvatarCropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture_.isNull()) return;
    painter.drawImage(pictureRect(), shownPicture(painter.device()->devicePixelRatioF()));
    const QRectF shownFrame = frameOnScreen();
    QPainterPath outside;
    outside.addRect(pictureRect());
    QPainterPath inside;
    inside.addRect(shownFrame);
    // Subtracting the frame from the picture's path dims the surroundings and leaves the crop at
    // full brightness.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(shownFrame);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.setPen(QPen(Qt::white, 1.5));
    for (const QPointF& corner : {shownFrame.topLeft(), shownFrame.topRight(), shownFrame.bottomLeft(),
                                  shownFrame.bottomRight()}) {
        painter.drawEllipse(corner, 6, 6);
    }
}

// Corners are tested before the interior because their circles reach into the frame. Where circles
// of a small frame overlap, the first one tested wins.
AvatarCropArea::Grip AvatarCropArea::gripAt(const QPointF& point) const {
    const QRectF shown = frameOnScreen();
    const auto near = [&](QPointF corner) { return std::hypot(point.x() - corner.x(), point.y() - corner.y()) <= kHandleRadius; };
    if (near(shown.topLeft())) return Grip::topLeft;
    if (near(shown.topRight())) return Grip::topRight;
    if (near(shown.bottomLeft())) return Grip::bottomLeft;
    if (near(shown.bottomRight())) return Grip::bottomRight;
    return shown.contains(point) ? Grip::move : Grip::none;
}

void AvatarCropArea::moveFrame(QPointF delta) {
    setFrame(frame_.translated(delta));
}

// The frame of the given width with its corner opposite the grip at anchor.
void AvatarCropArea::resizeFrameAbout(double frameWidth, QPointF anchor, Grip grip) {
    const double maxWidth = std::min<double>(picture_.size().width(), picture_.size().height() * aspectRatio_);
    const bool growsLeft = grip == Grip::topLeft || grip == Grip::bottomLeft;
    const bool growsUp = grip == Grip::topLeft || grip == Grip::topRight;
    // The distance from the fixed corner to the picture's edge on the side that grows. The
    // vertical one is turned into a width: at ratio 0.5, 100 pixels of height allow a width of 50.
    const double roomX = growsLeft ? anchor.x() : picture_.size().width() - anchor.x();
    const double roomY = (growsUp ? anchor.y() : picture_.size().height() - anchor.y()) * aspectRatio_;
    const double widthNow = std::clamp(frameWidth, std::min(maxWidth, kMinimumFrameSide), std::min({maxWidth, roomX, roomY}));
    const double heightNow = widthNow / aspectRatio_;
    const double left = growsLeft ? anchor.x() - widthNow : anchor.x();
    const double top = growsUp ? anchor.y() - heightNow : anchor.y();
    setFrame(QRectF(left, top, widthNow, heightNow));
}

void AvatarCropArea::mousePressEvent(QMouseEvent* event) {
    // The grip is chosen at the press and kept until release, so a drag goes on when the pointer
    // leaves the corner.
    grip_ = gripAt(event->position());
    lastPoint_ = event->position();
    setFocus(Qt::MouseFocusReason);
}

void AvatarCropArea::mouseMoveEvent(QMouseEvent* event) {
    if (grip_ == Grip::none || picture_.isNull()) return;
    const double s = scale();
    // Screen distance becomes picture pixels: at scale 0.5, a move of 10 shifts the frame by 20.
    const QPointF delta = (event->position() - lastPoint_) / s;
    // Updated even when the frame is stopped at an edge, so it moves back as soon as the pointer
    // turns round.
    lastPoint_ = event->position();
    if (grip_ == Grip::move) {
        moveFrame(delta);
        return;
    }
    const bool growsLeft = grip_ == Grip::topLeft || grip_ == Grip::bottomLeft;
    const bool growsUp = grip_ == Grip::topLeft || grip_ == Grip::topRight;
    // The corner opposite the grip, which stays in place while the frame is resized.
    const QPointF anchor(growsLeft ? frame_.right() : frame_.left(), growsUp ? frame_.bottom() : frame_.top());
    const double dx = growsLeft ? -delta.x() : delta.x();
    const double dy = (growsUp ? -delta.y() : delta.y()) * aspectRatio_;
    // Both movements count outward as positive and are expressed as widths, and the larger wins.
    // At ratio 1, dragging the bottom right corner by (6, -2) adds 6; the frame shrinks only when
    // both point inward.
    resizeFrameAbout(frame_.width() + std::max(dx, dy), anchor, grip_);
}

void AvatarCropArea::mouseReleaseEvent(QMouseEvent*) {
    grip_ = Grip::none;
}

void AvatarCropArea::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel; finer devices give fractions, which zoom
    // proportionally.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || picture_.isNull()) return;
    const QPointF centre = frame_.center();
    const double factor = std::pow(0.9, steps);  // wheel up zooms in: a smaller frame
    const QSizeF size = frame_.size() * factor;
    // Zooms about the frame's centre, not the pointer. One notch up takes a width of 300 to 270,
    // and setFrame applies the limits.
    setFrame(QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()));
    event->accept();
}

void AvatarCropArea::keyPressEvent(QKeyEvent* event) {
    // A fiftieth of the shorter side, at least one pixel, and five times that with Shift: 16 or 80
    // for a picture of 1000 by 800.
    const double step = std::max(1.0, std::min(picture_.size().width(), picture_.size().height()) / 50.0) *
                        (event->modifiers() & Qt::ShiftModifier ? 5 : 1);
    switch (event->key()) {
    case Qt::Key_Left:
        moveFrame({-step, 0});
        break;
    case Qt::Key_Right:
        moveFrame({step, 0});
        break;
    case Qt::Key_Up:
        moveFrame({0, -step});
        break;
    case Qt::Key_Down:
        moveFrame({0, step});
        break;
    default:
        // Other keys go to the base class, so a parent such as a dialog can still handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace quillory::story_bible

#include "moc_avatar_crop_area.cpp"
