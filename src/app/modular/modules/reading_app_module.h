#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class ReadingAppModule final : public DeclaredAppModule {
public:
    ReadingAppModule();

    // Registers no services of its own.
    bool servicesPending() const override { return false; }
    // The search takes the community's registered services.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
