#include "shell/platform_profile.h"

namespace quillory::app {

PlatformProfile PlatformProfile::current() {
    // The desktop build: every Windows branch of the product is the live one,
    // whatever system it was compiled on. What really differs by system goes
    // through src/platform.
    PlatformProfile profile;
    profile.isWindows = true;
    return profile;
}

bool PlatformProfile::isDesktopSurfaceOf(ThemeTargetPlatform themeTarget) const {
    if (!isDesktopBuild()) {
        return false;
    }
    return themeTarget == ThemeTargetPlatform::Windows || themeTarget == ThemeTargetPlatform::MacOS ||
           themeTarget == ThemeTargetPlatform::Linux;
}

PlatformFormFactor PlatformProfile::formFactorOf(double logicalWidth) {
    if (logicalWidth >= 1100) {
        return PlatformFormFactor::Desktop;
    }
    if (logicalWidth >= 760) {
        return PlatformFormFactor::Tablet;
    }
    return PlatformFormFactor::Mobile;
}

}  // namespace quillory::app
