#pragma once
// The desktop window's fixed values and its preparation at start-up.

#include "shell/platform_profile.h"
#include "platform/window/desktop_window_control.h"

#include <QSize>
#include <QString>

namespace quillory::app {

struct AppDesktopWindowConfig {
    QString title;
    QSize initialSize;
    QSize minimumSize;
    platform::TitleBarStyle titleBarStyle = platform::TitleBarStyle::Hidden;
    bool alwaysOnTop = false;

    static AppDesktopWindowConfig standard();
};

// Binds the window control to the application's window on a desktop build.
// Fails with a StateError when a desktop build has no window to control.
void prepareDesktopPlatformBootstrap(const PlatformProfile& profile, platform::DesktopWindowControl& control,
                                     QWidget* view);

}  // namespace quillory::app
