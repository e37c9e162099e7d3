#pragma once
// The AI credit wallet, its ledger and the cash wallet, guarded for signed-in
// users, with the wallet section of the settings page.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

struct PlatformProfile;

// The wallet section; the cash entry is left out on iOS.
AppSettingsContribution walletSettings(const PlatformProfile& profile);

class WalletAppModule final : public DeclaredAppModule {
public:
    WalletAppModule();

    bool servicesPending() const override { return false; }

    // The credit and cash repositories over the account configuration, and
    // the resolver that opens the wallet from its messages.
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    // The wallet and its ledger; the cash wallet is not built yet.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    QWidget* buildHome(const AppRouteBuildContext& context) override;
    std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards() override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
