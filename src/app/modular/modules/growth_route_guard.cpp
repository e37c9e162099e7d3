/*
 * Sends signed-out visitors of the growth page to a login location built from the full location
 * they asked for; other paths pass untouched.
 */
#include "app/modular/modules/growth_route_guard.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"

namespace quillory::app {

std::optional<QString> GrowthRouteGuard::redirect(AppServiceRegistry& registry, const QString& path,
                                                  const AppRouteState& state) {
    // The path, not the location: "/growth?tab=x" is guarded, "/growthx" is not.
    if (path != u"/growth") {
        return std::nullopt;
    }
    // A registry with no session service counts as signed out, so the page stays closed rather
    // than open.
    if (!registry.contains<AppRouteSession>()) {
        return loginRedirectLocation(state.location);
    }
    const AppRouteSessionState session = registry.get<AppRouteSession>()->routeSessionState();
    if (session.restoring || session.authenticated) {
        return std::nullopt;
    }
    return loginRedirectLocation(state.location);
}

}  // namespace quillory::app
