#pragma once
// Accounts: the mine tab, sign-in, registration and account management
// routes, the guard of the account-security pages and the account section
// of the settings page.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

// The account section of the settings page.
AppSettingsContribution userAccountSettings();

class UserAppModule final : public DeclaredAppModule {
public:
    UserAppModule();

    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
