/*
 * Answers the size and phone questions of a panel from the anchor's top-level window, read afresh
 * at each call.
 */
#include "shell/app_surface.h"

#include <QWidget>

namespace quillory::app {

AppSurfaceContext AppSurfaceContext::of(QWidget* anchor) { return AppSurfaceContext{anchor}; }

QSizeF AppSurfaceContext::screenSize() const {
    // Without an anchor the size is a default QSizeF, which is invalid: -1 by -1, not 0.
    if (anchor == nullptr) return {};
    return QSizeF(anchor->window()->size());
}

bool AppSurfaceContext::isPhone() const { return isPhoneSurface(profile, themeTarget, screenSize().width()); }

bool isPhoneSurface(const PlatformProfile& profile, ThemeTargetPlatform themeTarget, double screenWidth) {
    return !profile.isDesktopSurfaceOf(themeTarget) &&
           PlatformProfile::formFactorOf(screenWidth) == PlatformFormFactor::Mobile;
}

}  // namespace quillory::app
