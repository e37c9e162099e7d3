#pragma once
// The crop control of the avatar sheets: the picture fitted into the
// control, a frame locked to an aspect ratio over it and the outside dimmed.
// The frame moves by dragging and the arrow keys, and resizes by its corner
// handles and the wheel. It always lies inside the picture. The picture is
// decoded at the size it is shown, never whole.

#include "features/story_bible/presentation/avatar_crop_picture.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace quillory::story_bible {

class AvatarCropArea final : public QWidget {
    Q_OBJECT

public:
    // aspectRatio is width over height.
    AvatarCropArea(AvatarCropPicture picture, double aspectRatio, QWidget* parent = nullptr);

    const AvatarCropPicture& picture() const { return picture_; }
    // The frame in the picture's pixels.
    QRectF frame() const { return frame_; }
    // Clamped into the picture and to the ratio, keeping its centre.
    void setFrame(const QRectF& frame);
    // The whole picture pixels under the frame, of the frame's rounded size;
    // empty without a picture.
    QRect cropRegion() const;
    // Where the picture is drawn inside the control.
    QRectF pictureRect() const;

Q_SIGNALS:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Grip { none, move, topLeft, topRight, bottomLeft, bottomRight };

    double scale() const;  // control pixels per picture pixel
    QRectF frameOnScreen() const;
    Grip gripAt(const QPointF& point) const;
    void moveFrame(QPointF delta);
    void resizeFrameAbout(double width, QPointF anchor, Grip grip);
    const QImage& shownPicture(double devicePixelRatio);

    AvatarCropPicture picture_;
    QImage shown_;  // the picture at its shown size in device pixels
    QSize shownFor_;
    double aspectRatio_;
    QRectF frame_;
    Grip grip_ = Grip::none;
    QPointF lastPoint_;
};

}  // namespace quillory::story_bible
