#pragma once
// Growth levels and experience: the growth client over the community's
// social client (also kept in the growth feature's process-wide slot), the
// landing page and its guard.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class GrowthAppModule final : public DeclaredAppModule {
public:
    GrowthAppModule();

    bool servicesPending() const override { return false; }
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    QWidget* buildHome(const AppRouteBuildContext& context) override;
};

}  // namespace quillory::app
