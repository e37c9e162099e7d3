#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class OnboardingAppModule final : public DeclaredAppModule {
public:
    OnboardingAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    bool servicesPending() const override { return false; }
};

}  // namespace quillory::app
