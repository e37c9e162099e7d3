#pragma once
// Control of the application's main window: the host's top-level window that
// holds the application view.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace quillory::platform {

enum class TitleBarStyle { Normal, Hidden };

class FramelessResizeBand;

class DesktopWindowControl {
public:
    DesktopWindowControl();
    ~DesktopWindowControl();

    // Binds to the top-level window of view; false when it has none.
    bool initialize(QWidget* view);
    bool isInitialized() const { return !window_.isNull(); }

    void setTitle(const QString& title);
    // Both never grow the window past its screen's available area (a window
    // already larger keeps its size), so a small screen shows all of it.
    void setMinimumSize(QSize logicalSize);
    // Hidden draws no system title bar; the application draws its own, and
    // the window resizes from a band along its edges.
    void setTitleBarStyle(TitleBarStyle style);
    void setAlwaysOnTop(bool onTop);
    void resize(QSize logicalSize);
    void move(QPoint topLeft);
    // Centres the window on the screen it is on, or the primary screen.
    void center();
    // True when the window placed at topLeft with its current size would
    // overlap the available area of some screen.
    bool wouldBeOnScreen(QPoint topLeft) const;
    void maximize();
    bool isMaximized() const;
    void hide();
    void show();
    void showAndFocus();
    void close();

    QWidget* window() const { return window_.data(); }

    // The size within the room the window has: the larger of its screen's
    // available area and its current size.
    QSize fittedToScreen(QSize logicalSize) const;

private:
    void setWindowFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> window_;
    std::unique_ptr<FramelessResizeBand> resizeBand_;
};

}  // namespace quillory::platform
