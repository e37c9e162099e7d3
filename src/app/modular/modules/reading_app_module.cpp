/*
 * Declares the two reading routes and gives each its page builder. The constructor hands the names
 * and paths to the base class; buildRoutes takes the base's specs and matches them by name, so the
 * names in both places must stay equal.
 */
#include "app/modular/modules/reading_app_module.h"

#include "app/modular/modules/online_store_routes.h"

namespace quillory::app {

ReadingAppModule::ReadingAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("reading"), QStringLiteral("Reading"), QStringLiteral("/reading-home"),
                      QStringLiteral("Reading hub for online community works.")},
          0,
          {{QStringLiteral("reading-home"), QStringLiteral("/reading-home")},
           {QStringLiteral("reading-search"), QStringLiteral("/reading-search")}}) {}

std::vector<AppRouteSpec> ReadingAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"reading-search") {
            route.builder = buildReadingSearchRoute;
        } else if (route.name == u"reading-home") {
            // The lambda fixes the second argument at true and leaves the one-argument shape a
            // builder needs.
            route.builder = [](const AppRouteBuildContext& context) {
                return buildReadingHomeRoute(context, true);
            };
        } else {
            // Skips the line below, so a route without a builder from here is not marked
            // available.
            continue;
        }
        route.available = true;
    }
    return routes;
}

}  // namespace quillory::app
