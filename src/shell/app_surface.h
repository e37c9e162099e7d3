#pragma once
// Where a panel opens: a widget of the calling screen with the build's
// platform and the theme's target platform. A surface is a phone when it is
// not a desktop surface and its window is narrower than 760 logical pixels.

#include "shell/platform_profile.h"

#include <QSizeF>

class QWidget;

namespace quillory::app {

struct AppSurfaceContext {
    QWidget* anchor = nullptr;
    PlatformProfile profile = PlatformProfile::current();
    ThemeTargetPlatform themeTarget = ThemeTargetPlatform::Windows;

    // The build's profile and the desktop theme target.
    static AppSurfaceContext of(QWidget* anchor);
    // The logical size of the anchor's window, the panel's "screen".
    QSizeF screenSize() const;
    bool isPhone() const;
};

bool isPhoneSurface(const PlatformProfile& profile, ThemeTargetPlatform themeTarget, double screenWidth);

}  // namespace quillory::app
