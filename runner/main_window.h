#pragma once
// The host's top-level window: placed by the monitor's DPI, its title bar
// following the system theme, one child filling the client area, and the end
// of the event loop when it is closed.

#include "window_metrics.h"

#include <QPointer>
#include <QWidget>

namespace quillory::host {

class HostPlatform;

class MainWindow : public QWidget {
public:
    explicit MainWindow(HostPlatform& platform);
    ~MainWindow() override;

    // Creates the window hidden at the logical origin and size. Returns whether
    // it exists and onCreate succeeded. A window made before goes first.
    bool createNativeWindow(const QString& title, const WindowRect& logical);
    // Shows the window in its normal state; returns whether it was visible before.
    bool showNormalState();
    // Ends the window: runs onDestroyed once and, when asked to, the event loop.
    void destroyNativeWindow();
    void attachChildContent(QWidget* child);
    QRect clientArea() const { return rect(); }
    void setQuitWhenDestroyed(bool quit) { quitWhenDestroyed_ = quit; }
    bool hasNativeWindow() const { return nativeWindow_; }
    // The outer rectangle in physical pixels that the window was created with.
    const WindowRect& physicalGeometry() const { return physicalGeometry_; }

protected:
    virtual bool onCreate() { return true; }
    virtual void onDestroyed() {}
    // Every event of the window passes here first; returns whether it was handled.
    virtual bool handleWindowEvent(QEvent* event);

    bool event(QEvent* event) final;

private:
    void applySystemTitleBarTheme();

    HostPlatform& platform_;
    bool quitWhenDestroyed_ = false;
    bool nativeWindow_ = false;
    // The child goes with the application's view at its shutdown, which a
    // close may bring before the window's first activation arrives.
    QPointer<QWidget> child_;
    WindowRect physicalGeometry_;
};

}  // namespace quillory::host
