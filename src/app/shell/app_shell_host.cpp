/*
 * Chooses the frame around the routed pages from the registered platform profile and hands it to
 * the router view as a factory function. A desktop build gets the workspace shell, anything else
 * the phone shell.
 */
#include "app/shell/app_shell_host.h"

#include "app/shell/app_desktop_shell.h"
#include "app/modular/app_service_registry.h"
#include "shell/platform_profile.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"

namespace quillory::app {

AppRouterView* createAppRouterView(AppRouter& router, AppShellOptions options, QWidget* parent) {
    AppServiceRegistry& registry = router.registry();
    const bool hasProfile = registry.contains<PlatformProfile>();
    // The profile is fetched only if registered; without one the phone shell is used and iosPages
    // stays off.
    const bool desktop = hasProfile && registry.get<PlatformProfile>()->isDesktopBuild();
    AppRouterViewOptions viewOptions;
    viewOptions.texts = options.texts;
    viewOptions.iosPages = hasProfile && registry.get<PlatformProfile>()->isIOS;
    if (desktop) {
        viewOptions.shell = [options](AppRouterView& view, QWidget* branchArea) -> QWidget* {
            return createDesktopWorkspaceShell(view, branchArea, options.modules, options.texts);
        };
    } else {
        // options is moved here, so anything else taken from it, such as the texts above, must be
        // read earlier. The lambda passes a copy to each AppShell and can run again.
        viewOptions.shell = [options = std::move(options)](AppRouterView& view, QWidget* branchArea) -> QWidget* {
            return new AppShell(view, branchArea, options);
        };
    }
    return new AppRouterView(router, std::move(viewOptions), parent);
}

}  // namespace quillory::app
