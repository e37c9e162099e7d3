#pragma once
// The cover screens of a work, the cover collections and the cover settings,
// with the cover entry of the settings page. Registers no services; the
// settings routes open the cover settings page.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CoverAppModule final : public DeclaredAppModule {
public:
    CoverAppModule();

    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
};

}  // namespace quillory::app
