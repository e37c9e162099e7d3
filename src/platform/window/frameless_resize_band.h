#pragma once
// The band along the edges of a window without a system frame: the pointer
// over it takes the matching resize cursor, and a press there hands the
// resize to the window manager (X11 and Wayland alike), as a frame would.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace quillory::platform {

class FramelessResizeBand final : public QObject {
public:
    using SystemResize = std::function<bool(QWindow& window, Qt::Edges edges)>;

    // Watches window's events while it has no system frame. systemResize
    // defaults to QWindow::startSystemResize; tests record the call instead.
    explicit FramelessResizeBand(QWidget& window, SystemResize systemResize = {});
    ~FramelessResizeBand() override;

    // Logical pixels from the window's edge that resize it.
    static constexpr int kBandWidth = 6;
    // The edges the band holds at position (window coordinates) of a window of size.
    static Qt::Edges edgesAt(QPoint position, QSize size, int band = kBandWidth);
    static Qt::CursorShape cursorFor(Qt::Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resizable() const;
    void showCursorFor(Qt::Edges edges);

    QPointer<QWidget> window_;
    SystemResize systemResize_;
    bool cursorShown_ = false;
};

}  // namespace quillory::platform
