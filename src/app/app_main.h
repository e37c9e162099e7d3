#pragma once
// The application's start-up sequence, run once the host has put the view
// into its window: diagnostics, then the desktop window control, then the
// root of the view tree.

#include "platform/window/desktop_window_control.h"

namespace quillory::app {

class AppEngine;
struct ShellEnvironment;

class AppMain {
public:
    explicit AppMain(AppEngine& engine);

    // Runs the sequence on the next turn of the event loop. A failure is logged
    // with the tag "platform" and reported to the host as a fatal start-up.
    void start();
    bool hasStarted() const { return started_; }

    platform::DesktopWindowControl& windowControl() { return windowControl_; }
    // What the bootstrap's shell step is made from: the host's record and
    // assets, and this window control (it outlives the service registry).
    ShellEnvironment shellEnvironment();

private:
    void run();

    AppEngine& engine_;
    platform::DesktopWindowControl windowControl_;
    bool started_ = false;
};

}  // namespace quillory::app
