/*
 * Turns the declared name and path pairs into routes that open the not-available page, in the
 * order they were declared.
 */
#include "app/modular/declared_app_module.h"

#include "app/modular/not_available_page.h"

namespace quillory::app {

DeclaredAppModule::DeclaredAppModule(AppManifest manifest, int shellBranch, std::vector<DeclaredRoute> routes)
    : manifest_(std::move(manifest)), shellBranch_(shellBranch), routes_(std::move(routes)) {}

std::vector<AppRouteSpec> DeclaredAppModule::buildRoutes(AppServiceRegistry&) {
    std::vector<AppRouteSpec> specs;
    specs.reserve(routes_.size());
    for (const DeclaredRoute& route : routes_) {
        specs.push_back(notAvailableRoute(route.name, route.path));
    }
    return specs;
}

AppRouteSpec notAvailableRoute(const QString& name, const QString& path) {
    // The name is captured by value, since the builder runs after this call has returned.
    AppRouteSpec spec{name, path, [name](const AppRouteBuildContext& context) -> QWidget* {
                          return new NotAvailablePage(name, context.parent);
                      }};
    // Marks the route so that readers of the spec can tell it from one with a real page.
    spec.available = false;
    return spec;
}

}  // namespace quillory::app
