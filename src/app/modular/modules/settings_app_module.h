#pragma once
// The global preferences: the settings document and its state, the settings,
// AI settings and about routes, and the AI entry of the settings page.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

// The AI section of the settings page.
AppSettingsContribution aiSettings();
// The photo services' access keys, in the workspace group.
AppSettingsContribution photoSearchSettings();

class SettingsAppModule final : public DeclaredAppModule {
public:
    SettingsAppModule();

    bool servicesPending() const override { return false; }
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
