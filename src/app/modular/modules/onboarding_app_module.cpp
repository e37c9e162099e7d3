#include "app/modular/modules/onboarding_app_module.h"

namespace quillory::app {

OnboardingAppModule::OnboardingAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("onboarding"), QStringLiteral("Onboarding"), QStringLiteral("/onboarding"),
                      QStringLiteral("First-run introduction and consent.")},
          2,
          {
         {QStringLiteral("onboarding"), QStringLiteral("/onboarding")}
          }) {}

}  // namespace quillory::app
