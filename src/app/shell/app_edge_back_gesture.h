#pragma once
// Going back by dragging from the left edge towards the right. The wrapper
// takes no clicks or touches from its page: it only watches the pointer.

#include <QString>
#include <QWidget>

#include <optional>

namespace quillory::app {

class AppRouter;

// The drag rules, apart from any widget.
class AppEdgeBackRecognizer {
public:
    static constexpr double kEdgeWidth = 28;
    static constexpr double kMinDistance = 72;

    // x: distance of the pointer from the left edge.
    void pointerDown(double x);
    void dragStart(bool canGoBack);
    void dragUpdate(double dx);
    // True when the gesture fires; the state is reset in every case.
    bool dragEnd(double velocityX);

    bool isActive() const { return active_; }
    double dragDistance() const { return dragDistance_; }

private:
    bool tracking_ = false;
    bool active_ = false;
    double dragDistance_ = 0;
};

class AppEdgeBackGesture : public QWidget {
    Q_OBJECT

public:
    // fallbackLocation: where to go when nothing can be popped.
    AppEdgeBackGesture(AppRouter& router, std::optional<QString> fallbackLocation, QWidget* child,
                       QWidget* parent = nullptr);
    ~AppEdgeBackGesture() override;

    QWidget* child() const { return child_; }
    const std::optional<QString>& fallbackLocation() const { return fallbackLocation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ownsTarget(QObject* watched) const;
    void fire();

    AppRouter& router_;
    std::optional<QString> fallbackLocation_;
    QWidget* child_;
    AppEdgeBackRecognizer recognizer_;
    bool pressed_ = false;
    bool dragging_ = false;
    double lastX_ = 0;
    double lastDx_ = 0;
    quint64 lastMoveTime_ = 0;
    quint64 previousMoveTime_ = 0;
};

}  // namespace quillory::app
