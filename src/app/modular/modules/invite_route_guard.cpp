/*
 * Sends visitors of invitation paths to the login location unless they are signed in; the entry
 * and share paths and paths outside "/invite" pass without a look at the session.
 */
#include "app/modular/modules/invite_route_guard.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"

namespace quillory::app {

std::optional<QString> InviteRouteGuard::redirect(AppServiceRegistry& registry, const QString& path,
                                                  const AppRouteState& state) {
    if (!path.startsWith(QStringLiteral("/invite"))) {
        return std::nullopt;
    }
    // Tested by prefix: "/invite/share" passes here, while "/invite/relations" goes on to the
    // session check.
    if (path.startsWith(QStringLiteral("/invite/entry")) ||
        path.startsWith(QStringLiteral("/invite/share"))) {
        return std::nullopt;
    }
    // A session still being restored counts as signed out here.
    if (registry.contains<AppRouteSession>() &&
        registry.get<AppRouteSession>()->routeSessionState().authenticated) {
        return std::nullopt;
    }
    return loginRedirectLocation(state.location);
}

}  // namespace quillory::app
