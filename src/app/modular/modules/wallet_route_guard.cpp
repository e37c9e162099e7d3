/*
 * Lets a path outside both wallet prefixes pass by returning no value, and sends the others
 * through the session checks in order, where a registry without a session service counts as signed
 * out.
 */
#include "app/modular/modules/wallet_route_guard.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"

namespace quillory::app {

std::optional<QString> WalletRouteGuard::redirect(AppServiceRegistry& registry, const QString& path,
                                                  const AppRouteState& state) {
    const bool cashWallet = path.startsWith(QStringLiteral("/cash-wallet"));
    if (!cashWallet && !path.startsWith(QStringLiteral("/wallet"))) {
        return std::nullopt;
    }
    if (!registry.contains<AppRouteSession>()) {
        return loginRedirectLocation(state.location);
    }
    const AppRouteSessionState session = registry.get<AppRouteSession>()->routeSessionState();
    if (!session.authenticated) {
        return loginRedirectLocation(state.location);
    }
    // Only a signed-in user gets this far, so "/wallet" passes this same guard in turn and the
    // redirect ends there.
    if (cashWallet && !(session.hasIdentity && session.cashWalletEligible)) {
        return QStringLiteral("/wallet");
    }
    return std::nullopt;
}

}  // namespace quillory::app
