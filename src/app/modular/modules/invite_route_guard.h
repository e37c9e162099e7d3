#pragma once
// Invitation pages need a signed-in user, except the entry and share pages,
// which are open to anyone.

#include "shell/app_route.h"

namespace quillory::app {

class InviteRouteGuard final : public AppRouteGuard {
public:
    std::optional<QString> redirect(AppServiceRegistry& registry, const QString& path,
                                    const AppRouteState& state) override;
};

}  // namespace quillory::app
