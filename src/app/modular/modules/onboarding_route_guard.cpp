/*
 * Passes the stored completion flag and the requested path to onboardingRedirect and returns its
 * answer unchanged; the route state is left unread, so it cannot affect the outcome.
 */
#include "app/modular/modules/onboarding_route_guard.h"

#include "app/modular/app_service_registry.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/onboarding/domain/onboarding_redirect.h"

namespace quillory::onboarding {

std::optional<QString> OnboardingRouteGuard::redirect(app::AppServiceRegistry& registry, const QString& path,
                                                      const app::AppRouteState&) {
    return onboardingRedirect(registry.get<OnboardingStore>()->isCompleted(), path);
}

}  // namespace quillory::onboarding
