#pragma once
// Wallet and cash-wallet locations need a signed-in user; the cash wallet also
// needs an identity that may open it, else the credit wallet opens.

#include "shell/app_route.h"

namespace quillory::app {

class WalletRouteGuard final : public AppRouteGuard {
public:
    std::optional<QString> redirect(AppServiceRegistry& registry, const QString& path,
                                    const AppRouteState& state) override;
};

}  // namespace quillory::app
