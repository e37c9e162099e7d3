#pragma once
// A horizontal strip that also follows the mouse wheel and mouse drags, for
// rows of cards on a desktop without a horizontal wheel.

#include <QPoint>
#include <QScrollArea>

#include <optional>

namespace quillory::controls {

class SharedHorizontalScroll : public QScrollArea {
    Q_OBJECT

public:
    explicit SharedHorizontalScroll(QWidget* parent = nullptr);

    // The wheel turn as a signed distance towards the strip's end, from the
    // component with the larger magnitude (the horizontal one only when
    // strictly larger). One notch is 40 logical pixels.
    static int scrollDistance(QPoint pixelDelta, QPoint angleDelta);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    std::optional<QPoint> dragOrigin_;
    int dragStartOffset_ = 0;
};

}  // namespace quillory::controls
