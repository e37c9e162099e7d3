#pragma once
// The first route guard: keeps every location on the introduction until it
// is finished. The store is looked up in the registry on each navigation.

#include "shell/app_route.h"

namespace quillory::onboarding {

class OnboardingRouteGuard final : public app::AppRouteGuard {
public:
    std::optional<QString> redirect(app::AppServiceRegistry& registry, const QString& path,
                                    const app::AppRouteState& state) override;
};

}  // namespace quillory::onboarding
