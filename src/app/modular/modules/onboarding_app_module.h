#pragma once

#include "app/modular/app_module.h"

namespace quillory::app {

class OnboardingAppModule final : public AppModule {
public:
    OnboardingAppModule();

    const AppManifest& manifest() const override { return manifest_; }
    int shellBranch() const override { return 2; }
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;

protected:
    // The introduction, as a dialog card on a desktop build.
    QWidget* buildHome(const AppRouteBuildContext& context) override;

private:
    AppManifest manifest_;
};

}  // namespace quillory::app
