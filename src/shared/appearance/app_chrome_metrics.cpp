/*
 * Picks fixed bar heights by platform: only iOS gets the 44 pixel top bar, every other kind gets
 * 52.
 */
#include "shared/appearance/app_chrome_metrics.h"

namespace quillory::appearance {

AppChromeMetrics AppChromeMetrics::forPlatform(AppPlatformKind platform) {
    if (platform == AppPlatformKind::IOS) {
        return {.topBarHeight = 44, .bottomBarHeight = 48};
    }
    return {.topBarHeight = 52, .bottomBarHeight = 48};
}

}  // namespace quillory::appearance
