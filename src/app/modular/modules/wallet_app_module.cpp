/*
 * Wires the credit and cash wallets into the application: repositories go into the service
 * registry, declared routes get their page builders, and the settings page gets a section pointing
 * at two of those routes. Page builders look services up in the registry when a page is built, so
 * registerServices has to have run by then. Each page receives its services in its constructor,
 * while navigation works through a shared holder that is filled only once the page exists.
 */
#include "app/modular/modules/wallet_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/app_wallet_watch.h"
#include "app/modular/modules/wallet_route_guard.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "core/uncaught_failure.h"
#include "features/message/domain/message_route_resolver.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/wallet/data/cash_withdraw_pending_keys.h"
#include "features/wallet/data/quillory_cash_repository.h"
#include "features/wallet/data/quillory_wallet_repository.h"
#include "features/wallet/domain/wallet_message_route_resolver.h"
#include "features/wallet/presentation/cash_wallet_page.h"
#include "features/wallet/presentation/credit_ledger_page.h"
#include "features/wallet/presentation/wallet_page.h"
#include "shell/app_toast_service.h"
#include "platform/preferences/preference_store.h"
#include "shell/platform_profile.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace quillory::app {

AppSettingsContribution walletSettings(const PlatformProfile& profile) {
    std::vector<AppSettingsContributionItem> items{
        {QStringLiteral("wallet.home"), moduleText(QStringLiteral("walletSettingsTitle")),
         moduleText(QStringLiteral("walletSettingsDescription")), appearance::AppIconRole::coins,
         QStringLiteral("wallet-home")}};
    // The iOS check drops only the settings entry, leaving one item instead of two. The
    // cash-wallet-home route is still built there, and its page is told about the platform through
    // its own isIOS field.
    if (!profile.isIOS) {
        items.push_back({QStringLiteral("cash-wallet.home"),
                         moduleText(QStringLiteral("cashWalletPageTitle")),
                         moduleText(QStringLiteral("cashWalletSettingsDescription")),
                         appearance::AppIconRole::wallet, QStringLiteral("cash-wallet-home")});
    }
    return AppSettingsContribution{QStringLiteral("wallet"),
                                   moduleText(QStringLiteral("walletSettingsSection")), std::move(items),
                                   AppSettingsGroup::Modules, 210};
}

// The route names declared here are matched as plain strings in buildRoutes, and walletSettings
// repeats two of them, so a rename has to be made in all of these places.
WalletAppModule::WalletAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("wallet"), QStringLiteral("Wallet"), QStringLiteral("/wallet"),
                      QStringLiteral("Points wallet: AI credits, their ledger and cash earnings.")},
          4,
          {{QStringLiteral("wallet-home"), QStringLiteral("/wallet")},
           {QStringLiteral("wallet-ledger"), QStringLiteral("/wallet/ledger")},
           {QStringLiteral("cash-wallet-home"), QStringLiteral("/cash-wallet")}}) {}

QCoro::Task<void> WalletAppModule::registerServices(AppServiceRegistry& registry) {
    registry.registerContribution<message::MessageRouteResolver>(std::make_shared<wallet::WalletMessageRouteResolver>());
    // The application's shared network client when one is installed; else each repository makes its own.
    const std::shared_ptr<QNetworkAccessManager> network =
        registry.contains<QNetworkAccessManager>() ? registry.get<QNetworkAccessManager>() : nullptr;
    // A repository registered earlier is kept, so a replacement can be put in beforehand. The
    // account configuration is fetched only when a repository has to be created, and must be
    // registered by then.
    if (!registry.contains<wallet::WalletRepository>()) {
        registry.registerSingleton<wallet::WalletRepository>(
            std::make_shared<wallet::QuilloryWalletRepository>(registry.get<user::UserAuthFeatureConfig>(), network));
    }
    if (!registry.contains<wallet::CashRepository>()) {
        registry.registerSingleton<wallet::CashRepository>(
            std::make_shared<wallet::QuilloryCashRepository>(registry.get<user::UserAuthFeatureConfig>(), network));
    }
    co_return;
}

namespace {

// The page argument is a holder that is still empty at this point, because the page needs these
// services for its own construction. The callbacks share the holder and read it at each call, so
// they see the page once the builder has stored it, and null again after Qt has destroyed it.
wallet::WalletPageServices walletPageServices(const AppRouteBuildContext& context,
                                              const std::shared_ptr<QPointer<QWidget>>& page) {
    wallet::WalletPageServices services;
    services.repository = context.registry.find<wallet::WalletRepository>();
    services.watch = std::make_shared<AppWalletWatch>();
    services.toast = context.registry.find<AppToastService>();
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    // Does nothing while the page is missing or has no router above it. A failed push is reported
    // under "wallet" instead of throwing into the page code that asked for the route.
    services.openRoute = [page](const QString& name, const AppQueryParameters& query) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        try {
            router->pushNamed(name, {}, query);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("wallet"));
        }
    };
    return services;
}

QWidget* buildCashWalletPage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    const wallet::WalletPageServices shared = walletPageServices(context, page);
    wallet::CashWalletPageServices services;
    services.repository = context.registry.find<wallet::CashRepository>();
    // Without a preference store, pendingKeys keeps its default and the page is still built.
    if (const std::shared_ptr<platform::PreferenceStore> preferences = context.registry.find<platform::PreferenceStore>()) {
        services.pendingKeys = std::make_shared<wallet::CashWithdrawPendingKeys>(preferences);
    }
    // These callbacks look at the same holder that is filled below, so the cash page navigates
    // just as the credit pages do.
    services.watch = shared.watch;
    services.toast = shared.toast;
    services.openRoute = shared.openRoute;
    services.navigator = shared.navigator;
    if (const std::shared_ptr<PlatformProfile> profile = context.registry.find<PlatformProfile>()) {
        services.isIOS = profile->isIOS;
    }
    auto* built = new wallet::CashWalletPage(std::move(services), context.parent);
    *page = built;
    return built;
}

template <typename Page>
QWidget* buildWalletPage(const AppRouteBuildContext& context) {
    // The order matters: holder, services, page, then the assignment. Until that assignment,
    // navigator returns null and openRoute does nothing, so a page cannot navigate from its
    // constructor.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new Page(walletPageServices(context, page), context.parent);
    *page = built;
    return built;
}

}  // namespace

std::vector<AppRouteSpec> WalletAppModule::buildRoutes(AppServiceRegistry& registry) {
    // The base class supplies the declared routes, and the loop attaches a builder by name and
    // marks the route available. A route added to the constructor without a branch here stays as
    // the base class made it.
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"wallet-home") {
            route.builder = buildWalletPage<wallet::WalletPage>;
            route.available = true;
        } else if (route.name == u"wallet-ledger") {
            route.builder = buildWalletPage<wallet::CreditLedgerPage>;
            route.available = true;
        } else if (route.name == u"cash-wallet-home") {
            route.builder = buildCashWalletPage;
            route.available = true;
        }
    }
    return routes;
}

QWidget* WalletAppModule::buildHome(const AppRouteBuildContext& context) {
    return buildWalletPage<wallet::WalletPage>(context);
}

std::vector<std::shared_ptr<AppRouteGuard>> WalletAppModule::buildRouteGuards() {
    return {std::make_shared<WalletRouteGuard>()};
}

std::vector<AppSettingsContribution> WalletAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    // The profile is dereferenced directly, so it must be registered before the settings are
    // built; buildCashWalletPage, in contrast, copes without one.
    return {walletSettings(*registry.get<PlatformProfile>())};
}

}  // namespace quillory::app
