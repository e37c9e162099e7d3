#pragma once
// The growth page needs a signed-in user, but opens while the session is still
// being restored.

#include "shell/app_route.h"

namespace quillory::app {

class GrowthRouteGuard final : public AppRouteGuard {
public:
    std::optional<QString> redirect(AppServiceRegistry& registry, const QString& path,
                                    const AppRouteState& state) override;
};

}  // namespace quillory::app
