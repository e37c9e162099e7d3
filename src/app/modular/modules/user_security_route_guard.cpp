/*
 * Sends visitors without a session away from the two account-security paths to the login location,
 * built from the location they asked for; a nullopt result lets navigation go on.
 */
#include "app/modular/modules/user_security_route_guard.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"

namespace quillory::app {

std::optional<QString> UserSecurityRouteGuard::redirect(AppServiceRegistry& registry, const QString& path,
                                                        const AppRouteState& state) {
    if (path != QStringLiteral("/user/security") && path != QStringLiteral("/user/change-password")) {
        return std::nullopt;
    }
    // With no session service registered, nobody can count as signed in, so both pages redirect.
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
