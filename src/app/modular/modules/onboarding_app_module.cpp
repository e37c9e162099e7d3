#include "app/modular/modules/onboarding_app_module.h"

#include "app/modular/app_service_registry.h"
#include "shell/platform_profile.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "shell/app_url_launcher.h"
#include "shell/deferred_app_secure_store.h"
#include "core/spawn_logged.h"
#include "shell/product_links.h"
#include "app/modular/modules/onboarding_route_guard.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace quillory::app {

namespace {

// The assets the host copies beside the application library.
QString applicationAssetFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
}

}  // namespace

OnboardingAppModule::OnboardingAppModule()
    : manifest_{QStringLiteral("onboarding"), QStringLiteral("Onboarding"), QStringLiteral("/onboarding"),
                QStringLiteral("First-run feature introduction and consent gate.")} {}

QCoro::Task<void> OnboardingAppModule::registerServices(AppServiceRegistry& registry) {
    auto store = std::make_shared<onboarding::OnboardingStore>(registry.get<platform::PreferenceStore>());
    registry.registerSingleton(std::move(store));
    co_return;
}

std::vector<std::shared_ptr<AppRouteGuard>> OnboardingAppModule::buildRouteGuards() {
    return {std::make_shared<onboarding::OnboardingRouteGuard>()};
}

QWidget* OnboardingAppModule::buildHome(const AppRouteBuildContext& context) {
    std::shared_ptr<onboarding::OnboardingStore> store = context.registry.get<onboarding::OnboardingStore>();
    std::shared_ptr<AppUrlLauncher> launcher = context.registry.get<AppUrlLauncher>();
    onboarding::OnboardingPageOptions options;
    options.completionLocation = QStringLiteral("/home");
    options.presentAsDialog = context.registry.get<PlatformProfile>()->isDesktopBuild();
    options.webSite = context.registry.contains<ProductLinks>() ? context.registry.get<ProductLinks>()->webSite
                                                               : ProductLinks::standard().webSite;
    options.assetFolder = applicationAssetFolder();
    auto page = std::make_shared<QPointer<QWidget>>();
    // Passed: what the first start kept from the keyring goes there now, behind the next page.
    std::shared_ptr<DeferredAppSecureStore> heldSecrets = context.registry.find<DeferredAppSecureStore>();
    auto navigate = [page, heldSecrets](const QString& location) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) {
            qWarning("The onboarding page is not shown by a router; it cannot leave for %s", qPrintable(location));
        } else {
            router->go(location);
        }
        if (heldSecrets) spawnLogged(heldSecrets->release(), QStringLiteral("[Onboarding] keeping the secrets failed: "));
    };
    auto* built = new onboarding::OnboardingPage(std::move(store), std::move(launcher), std::move(options),
                                                 std::move(navigate), context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
