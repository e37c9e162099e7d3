/*
 * Moves the router for locations that arrive from outside and for actions that need a signed-in
 * user. The login path reads the session from the router's own registry: signed out leads to the
 * sign-in page, signed in to an error notice on the context's window.
 */
#include "app/shell/app_link_navigation.h"

#include "shell/app_route_session.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_location.h"
#include "app/router/app_router.h"
#include "shell/app_toast_service.h"
#include "l10n/localization_scope.h"

#include <QPointer>
#include <QWidget>

namespace quillory::app {
namespace {

const QString kCommunityHome = QStringLiteral("/community-home");

// Without a registered session the user counts as signed out.
bool isSignedIn(const AppServiceRegistry& registry) {
    try {
        if (!registry.contains<AppRouteSession>()) return false;
        return registry.get<AppRouteSession>()->routeSessionState().authenticated;
    } catch (...) {
        // An unreadable session counts as signed out: the sign-in page decides.
        return false;
    }
}

// Falls back to fixed English text when no localization scope is installed or the key has no text.
QString retryText() {
    const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
    const QString key = QStringLiteral("communityRetryTitle");
    if (scope != nullptr && scope->hasText(key)) return scope->translate(key);
    return QStringLiteral("Something went wrong. Please retry.");
}

}  // namespace

void openExternalAppLocation(AppRouter& router, const QString& location) {
    router.go(kCommunityHome);
    // Only the parsed path is compared, so a link to the community home itself adds no second page
    // above it.
    if (AppLocation::parse(location).path != kCommunityHome) {
        router.pushFromExternalLink(location);
    }
}

void AppAuthNavigation::pushLoginRequired(AppRouter& router, const QString& from) {
    // Read before the push, while the router still stands on the page to return to.
    const QString returnTo = from.isEmpty() ? router.currentLocation() : from;
    router.pushNamed(QStringLiteral("user-login"), {}, AppQueryParameters{{QStringLiteral("from"), returnTo}});
}

bool openLoginRequiredPage(QWidget* context, AppRouter& router) {
    if (context == nullptr) return false;
    if (!isSignedIn(router.registry())) {
        AppAuthNavigation::pushLoginRequired(router);
        return true;
    }
    // The QPointer turns null when the window is destroyed, so the callback then yields null
    // instead of a dangling pointer.
    const QPointer<QWidget> window = context->window();
    const AppToastService toasts([window]() -> QWidget* { return window.data(); });
    toasts.showError(retryText());
    return false;
}

}  // namespace quillory::app
