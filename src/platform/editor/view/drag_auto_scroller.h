#pragma once
// Scrolls while a selection is dragged near the top or bottom edge: inside
// kEdge logical pixels of an edge the view scrolls, faster the closer the
// pointer, and the selection follows the pointer on every step.

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class QAbstractScrollArea;

namespace quillory::editor {

class DragAutoScroller : public QObject {
    Q_OBJECT

public:
    static constexpr int kEdge = 250;
    static constexpr int kMaxStep = 24;
    static constexpr int kIntervalMs = 16;

    // extend moves the selection's end to the pointer after each step.
    DragAutoScroller(QAbstractScrollArea& area, std::function<void(const QPoint&)> extend);

    // The pointer in viewport coordinates while the button is held.
    void track(const QPoint& pointer);
    void stop();
    // Pixels per step for a pointer at y in a viewport of the height.
    static int stepFor(int y, int height);

private:
    void step();

    QAbstractScrollArea& area_;
    std::function<void(const QPoint&)> extend_;
    QTimer timer_;
    QPoint pointer_;
};

}  // namespace quillory::editor
