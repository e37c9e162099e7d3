/*
 * Supplies the guard tables with a session in a known state and the module tests with a platform
 * profile holding one chosen flag. Sessions go into the registry under the AppRouteSession
 * interface.
 */
#pragma once
// Sessions and registries for the module wiring tests.

#include "shell/app_route.h"
#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "shell/platform_profile.h"

#include <memory>

namespace quillory::test {

class FakeRouteSession final : public app::AppRouteSession {
public:
    explicit FakeRouteSession(app::AppRouteSessionState state) : state_(state) {}
    app::AppRouteSessionState routeSessionState() const override { return state_; }

private:
    app::AppRouteSessionState state_;
};

// The sessions the guard tables name.
enum class SessionCase { NoController, Restoring, SignedOut, SignedIn, SignedInCashEligible };

// NoController returns before registering, so the registry holds no session at all. SignedOut
// still registers one, with every flag left at its default.
inline void registerSession(app::AppServiceRegistry& registry, SessionCase session) {
    app::AppRouteSessionState state;
    switch (session) {
        case SessionCase::NoController:
            return;
        case SessionCase::Restoring:
            state.restoring = true;
            break;
        case SessionCase::SignedOut:
            break;
        case SessionCase::SignedIn:
            state.authenticated = state.hasIdentity = true;
            break;
        case SessionCase::SignedInCashEligible:
            state.authenticated = state.hasIdentity = state.cashWalletEligible = true;
            break;
    }
    registry.registerSingleton<app::AppRouteSession>(std::make_shared<FakeRouteSession>(state));
}

// The member pointer picks the flag, so &PlatformProfile::isLinux gives a default profile with
// isLinux set to true.
inline app::PlatformProfile profileWith(bool app::PlatformProfile::*flag) {
    app::PlatformProfile profile;
    profile.*flag = true;
    return profile;
}

// The state the router gives a guard for location.
app::AppRouteState routeStateFor(const QString& location);

}  // namespace quillory::test

// Lets both types travel through QTest columns, which store their values in QVariant.
Q_DECLARE_METATYPE(quillory::test::SessionCase)
Q_DECLARE_METATYPE(quillory::app::PlatformProfile)
