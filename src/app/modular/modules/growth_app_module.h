#pragma once
// Growth levels and experience: the landing page and its guard.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class GrowthAppModule final : public DeclaredAppModule {
public:
    GrowthAppModule();

    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
};

}  // namespace quillory::app
