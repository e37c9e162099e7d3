#pragma once
// Invitation codes, the invitation centre and sharing, guarded for signed-in
// users except the entry and share pages, with the invitation settings entry.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

AppSettingsContribution inviteSettings();

class InviteAppModule final : public DeclaredAppModule {
public:
    InviteAppModule();

    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
