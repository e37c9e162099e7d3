#pragma once
// The message centre and private conversations, with their settings entry:
// the repository over the community module's social client, the composite
// resolver and action provider over every module's contributions, and the
// unread counts' controller.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

AppSettingsContribution messageSettings();

class MessageAppModule final : public DeclaredAppModule {
public:
    MessageAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }

    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
