#include "app/shell/shell_services.h"

#include "app/desktop/desktop_work_route_cache.h"
#include "app/modular/app_service_registry.h"

namespace quillory::app {

QCoro::Task<void> registerShellServices(std::shared_ptr<AppServiceRegistry> registry, PlatformProfile profile) {
    registry->registerSingleton(std::make_shared<PlatformProfile>(profile));
    if (profile.isDesktopBuild()) {
        registry->registerSingleton<DesktopWorkRouteCache>(
            std::make_shared<DesktopWorkRouteCache>(), [](DesktopWorkRouteCache& cache) -> QCoro::Task<void> {
                cache.dispose();
                co_return;
            });
    }
    co_return;
}

}  // namespace quillory::app
