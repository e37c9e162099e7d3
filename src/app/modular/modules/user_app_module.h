#pragma once
// Accounts: the account configuration, token store, account client and the
// session controller every networked module builds on, the daily check-in;
// the mine tab, sign-in, registration and account management routes, the
// guard of the account-security pages and the account section of the
// settings page.

#include "app/modular/declared_app_module.h"

#include <memory>

namespace quillory::user {
class UserAuthFeatureConfig;
}

namespace quillory::app {

// The account section of the settings page.
AppSettingsContribution userAccountSettings();

class UserAppModule final : public DeclaredAppModule {
public:
    // The configuration is registered as given; its base is read at every request.
    explicit UserAppModule(std::shared_ptr<user::UserAuthFeatureConfig> config);

    // Needs the database, the secure store and the preferences registered before.
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;

private:
    std::shared_ptr<user::UserAuthFeatureConfig> config_;
};

}  // namespace quillory::app
