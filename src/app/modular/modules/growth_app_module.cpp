#include "app/modular/modules/growth_app_module.h"

#include "app/modular/modules/growth_route_guard.h"

namespace quillory::app {

GrowthAppModule::GrowthAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("growth"), QStringLiteral("Growth"), QStringLiteral("/growth"),
                      QStringLiteral("Quillory server-verified XP and writing level, not wallet points.")},
          4, {{QStringLiteral("growth-home"), QStringLiteral("/growth")}}) {}

std::vector<std::shared_ptr<AppRouteGuard>> GrowthAppModule::buildRouteGuards() {
    return {std::make_shared<GrowthRouteGuard>()};
}

}  // namespace quillory::app
