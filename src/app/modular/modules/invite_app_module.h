#pragma once
// Invitation codes, the invitation centre and sharing, guarded for signed-in
// users except the entry and share pages, with the invitation settings entry.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

AppSettingsContribution inviteSettings();

class InviteAppModule final : public DeclaredAppModule {
public:
    InviteAppModule();

    bool servicesPending() const override { return false; }
    // The invitation client over the account configuration's current base
    // with a network of its own, the session view, and the started binder.
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;

    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
