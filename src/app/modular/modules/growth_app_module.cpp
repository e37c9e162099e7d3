/*
 * Registers one growth repository and builds the growth landing page, both for the module's route
 * and for its home. The repository is made from the social client during registration and found
 * again when a page is built, so registration has to come first for the page to have it. The route
 * itself comes from the base class; only its builder and its available flag are set here.
 */
#include "app/modular/modules/growth_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/growth_route_guard.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/invite/data/quillory_growth_repository.h"
#include "features/invite/presentation/growth_landing_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

GrowthAppModule::GrowthAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("growth"), QStringLiteral("Growth"), QStringLiteral("/growth"),
                      QStringLiteral("Quillory server-verified XP and writing level, not wallet points.")},
          4, {{QStringLiteral("growth-home"), QStringLiteral("/growth")}}) {}

QCoro::Task<void> GrowthAppModule::registerServices(AppServiceRegistry& registry) {
    std::shared_ptr<invite::GrowthRepository> repository =
        invite::growthRepositoryFromClient(registry.get<social::QuillorySocialClient>());
    registry.registerSingleton<invite::GrowthRepository>(repository);
    // The same object goes to the registry and to the feature's own slot, so readers of either
    // share one repository.
    invite::setGrowthRepositoryProvider(repository);
    co_return;
}

namespace {

QWidget* buildGrowthLandingPage(const AppRouteBuildContext& context) {
    // The navigator callback is made before the page, so it reads this slot, which is filled once
    // the page exists and turns null when the page is deleted.
    auto page = std::make_shared<QPointer<QWidget>>();
    invite::GrowthLandingPageServices services;
    // A registry without the growth client (a build without the social services) shows growth as unavailable.
    services.repository = context.registry.find<invite::GrowthRepository>();
    services.toast = context.registry.find<AppToastService>();
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    auto* built = new invite::GrowthLandingPage(std::move(services), context.parent);
    *page = built;
    return built;
}

}  // namespace

QWidget* GrowthAppModule::buildHome(const AppRouteBuildContext& context) { return buildGrowthLandingPage(context); }

std::vector<AppRouteSpec> GrowthAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        route.builder = buildGrowthLandingPage;
        route.available = true;
    }
    return routes;
}

std::vector<std::shared_ptr<AppRouteGuard>> GrowthAppModule::buildRouteGuards() {
    return {std::make_shared<GrowthRouteGuard>()};
}

}  // namespace quillory::app
