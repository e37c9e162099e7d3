#pragma once
// The pieces the designer canvas lays over its page: the tap boxes of the
// layers, the handles of the selected one, the guides and the text editor.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QPainter;

namespace quillory::cover {

inline constexpr QRgb kCoverDesignerAccent = 0xFFFF6B22;

// A transparent box over one layer: a tap selects it, a double tap on a
// text layer opens its editor. Invisible unless the layer draws a stroke.
class CoverDesignerLayerHitBox : public QWidget {
public:
    explicit CoverDesignerLayerHitBox(QWidget* parent);

    void configure(const QString& layerId, bool outlined, bool text);
    const QString& layerId() const { return layerId_; }

    std::function<void(const QString&)> onTap;
    std::function<void(const QString&)> onDoubleTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString layerId_;
    bool outlined_ = false;
    bool text_ = false;
    bool pressed_ = false;
};

// A white 18 x 18 square with the accent border, shown on a resize corner.
class CoverDesignerResizeHandle : public QWidget {
public:
    CoverDesignerResizeHandle(const QString& cornerName, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The round handle above the selected box; dragging it turns the layer.
// Angles are measured about centre (in the parent's coordinates).
class CoverDesignerRotationHandle : public QWidget {
public:
    explicit CoverDesignerRotationHandle(QWidget* parent);

    void place(const QRectF& box, double rotation);
    // atan2 of the pointer about the centre in degrees, + 90: straight up is 0.
    static double angleAbout(const QPointF& centre, const QPointF& pointer);

    std::function<void()> onGestureStarted;
    std::function<void(double)> onAngle;
    std::function<void()> onGestureFinished;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void finishDrag();

    QPointF centre_;
    double rotation_ = 0;
    bool dragging_ = false;
};

// The centre lines and the 95 % safe area over a page of the size.
void paintCoverDesignerGuides(QPainter& painter, const QSizeF& page);

// The frame of the selected layer: rotated by rotation about the box's centre, with the label pill.
void paintCoverDesignerFrame(QPainter& painter, const QRectF& box, double rotation, const QString& label);

// Opens the modal editor of a text layer's text (three lines, "close" and
// confirm) without blocking; onConfirm gets the edited text. It deletes
// itself when closed.
QDialog* openCoverDesignerTextEditor(QWidget* parent, const QString& text,
                                     std::function<void(const QString&)> onConfirm);

}  // namespace quillory::cover
