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

constexpr double kHandleRadius = 12;
constexpr double kMinimumFrameSide = 16;  // picture pixels

}  // namespace

AvatarCropArea::AvatarCropArea(QImage image, double aspectRatio, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), aspectRatio_(aspectRatio > 0 ? aspectRatio : 1.0) {
    setObjectName(QStringLiteral("avatarCropArea"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The largest centred frame of the ratio.
    setFrame(QRectF(0, 0, image_.width(), image_.height()));
}

void AvatarCropArea::setFrame(const QRectF& wanted) {
    if (image_.isNull()) {
        frame_ = QRectF();
        return;
    }
    const double maxWidth = std::min<double>(image_.width(), image_.height() * aspectRatio_);
    const double minWidth = std::min(maxWidth, kMinimumFrameSide * std::max(1.0, aspectRatio_));
    const double width = std::clamp(std::min(wanted.width(), wanted.height() * aspectRatio_), minWidth, maxWidth);
    const double height = width / aspectRatio_;
    const QPointF centre = wanted.center();
    const double left = std::clamp(centre.x() - width / 2, 0.0, image_.width() - width);
    const double top = std::clamp(centre.y() - height / 2, 0.0, image_.height() - height);
    frame_ = QRectF(left, top, width, height);
    update();
    Q_EMIT frameChanged();
}

QImage AvatarCropArea::cropped() const {
    if (image_.isNull()) return QImage();
    const QRect pixels = QRect(QPoint(qRound(frame_.left()), qRound(frame_.top())),
                               QPoint(qRound(frame_.right()) - 1, qRound(frame_.bottom()) - 1))
                             .intersected(image_.rect());
    return image_.copy(pixels);
}

double AvatarCropArea::scale() const {
    if (image_.isNull()) return 1.0;
    return std::min(width() / double(image_.width()), height() / double(image_.height()));
}

QRectF AvatarCropArea::pictureRect() const {
    if (image_.isNull()) return QRectF();
    const double s = scale();
    const QSizeF shown(image_.width() * s, image_.height() * s);
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QRectF AvatarCropArea::frameOnScreen() const {
    const QRectF picture = pictureRect();
    const double s = scale();
    return QRectF(picture.left() + frame_.left() * s, picture.top() + frame_.top() * s, frame_.width() * s,
                  frame_.height() * s);
}

void AvatarCropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (image_.isNull()) return;
    painter.drawImage(pictureRect(), image_);
    const QRectF shownFrame = frameOnScreen();
    QPainterPath outside;
    outside.addRect(pictureRect());
    QPainterPath inside;
    inside.addRect(shownFrame);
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
    const double maxWidth = std::min<double>(image_.width(), image_.height() * aspectRatio_);
    const bool growsLeft = grip == Grip::topLeft || grip == Grip::bottomLeft;
    const bool growsUp = grip == Grip::topLeft || grip == Grip::topRight;
    const double roomX = growsLeft ? anchor.x() : image_.width() - anchor.x();
    const double roomY = (growsUp ? anchor.y() : image_.height() - anchor.y()) * aspectRatio_;
    const double widthNow = std::clamp(frameWidth, std::min(maxWidth, kMinimumFrameSide), std::min({maxWidth, roomX, roomY}));
    const double heightNow = widthNow / aspectRatio_;
    const double left = growsLeft ? anchor.x() - widthNow : anchor.x();
    const double top = growsUp ? anchor.y() - heightNow : anchor.y();
    setFrame(QRectF(left, top, widthNow, heightNow));
}

void AvatarCropArea::mousePressEvent(QMouseEvent* event) {
    grip_ = gripAt(event->position());
    lastPoint_ = event->position();
    setFocus(Qt::MouseFocusReason);
}

void AvatarCropArea::mouseMoveEvent(QMouseEvent* event) {
    if (grip_ == Grip::none || image_.isNull()) return;
    const double s = scale();
    const QPointF delta = (event->position() - lastPoint_) / s;
    lastPoint_ = event->position();
    if (grip_ == Grip::move) {
        moveFrame(delta);
        return;
    }
    const bool growsLeft = grip_ == Grip::topLeft || grip_ == Grip::bottomLeft;
    const bool growsUp = grip_ == Grip::topLeft || grip_ == Grip::topRight;
    const QPointF anchor(growsLeft ? frame_.right() : frame_.left(), growsUp ? frame_.bottom() : frame_.top());
    const double dx = growsLeft ? -delta.x() : delta.x();
    const double dy = (growsUp ? -delta.y() : delta.y()) * aspectRatio_;
    resizeFrameAbout(frame_.width() + std::max(dx, dy), anchor, grip_);
}

void AvatarCropArea::mouseReleaseEvent(QMouseEvent*) {
    grip_ = Grip::none;
}

void AvatarCropArea::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || image_.isNull()) return;
    const QPointF centre = frame_.center();
    const double factor = std::pow(0.9, steps);  // wheel up zooms in: a smaller frame
    const QSizeF size = frame_.size() * factor;
    setFrame(QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()));
    event->accept();
}

void AvatarCropArea::keyPressEvent(QKeyEvent* event) {
    const double step = std::max(1.0, std::min(image_.width(), image_.height()) / 50.0) *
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
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace quillory::story_bible

#include "moc_avatar_crop_area.cpp"
