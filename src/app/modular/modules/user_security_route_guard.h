#pragma once
// The account-security pages need a signed-in user; while the session is
// still being restored they open.

#include "shell/app_route.h"

namespace quillory::app {

class UserSecurityRouteGuard final : public AppRouteGuard {
public:
    std::optional<QString> redirect(AppServiceRegistry& registry, const QString& path,
                                    const AppRouteState& state) override;
};

}  // namespace quillory::app
