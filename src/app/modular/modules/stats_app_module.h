#pragma once
// The statistics page at "/stats". Registers no services: the statistics
// store is the library module's, the check-in client the user module's.

#include "app/modular/declared_app_module.h"

#include <functional>

namespace quillory::stats {
struct StatsPageServices;
}

namespace quillory::app {

class AppRouter;

// What the statistics page takes from the registry, with sign-in, back and
// route opening on the router that router() finds (none: they do nothing).
stats::StatsPageServices statsPageServices(const AppServiceRegistry& registry, std::function<AppRouter*()> router);

class StatsAppModule final : public DeclaredAppModule {
public:
    StatsAppModule();

    bool servicesPending() const override { return false; }
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
