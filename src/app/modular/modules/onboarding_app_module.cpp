#include "app/modular/modules/onboarding_app_module.h"

#include "app/modular/app_service_registry.h"
#include "features/onboarding/application/onboarding_route_guard.h"
#include "features/onboarding/data/onboarding_store.h"
#include "platform/preferences/preference_store.h"

namespace quillory::app {

OnboardingAppModule::OnboardingAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("onboarding"), QStringLiteral("Onboarding"), QStringLiteral("/onboarding"),
                      QStringLiteral("First-run feature introduction and consent gate.")},
          2,
          {
         {QStringLiteral("onboarding"), QStringLiteral("/onboarding")}
          }) {}

QCoro::Task<void> OnboardingAppModule::registerServices(AppServiceRegistry& registry) {
    auto store = std::make_shared<onboarding::OnboardingStore>(registry.get<platform::PreferenceStore>());
    registry.registerSingleton(std::move(store));
    co_return;
}

std::vector<std::shared_ptr<AppRouteGuard>> OnboardingAppModule::buildRouteGuards() {
    return {std::make_shared<onboarding::OnboardingRouteGuard>()};
}

}  // namespace quillory::app
