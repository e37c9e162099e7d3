/*
 * Supplies the page behind the statistics route and gathers what that page works with. Route
 * building starts from the base class's list and attaches the page builder, which in turn has
 * statsPageServices fill the page's services from the registry. The sign-in, back and
 * route-opening callbacks look the router up each time they run, through a shared holder that is
 * filled once the page exists.
 */
#include "app/modular/modules/stats_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/presentation/stats_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/checkin_repository.h"
#include "platform/preferences/preference_store.h"
#include "platform/system/motion_preference.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// Without a registered check-in client (a build without the account
// services) the page still shows the local figures.
QWidget* buildStatsModulePage(const AppRouteBuildContext& context) {
    // The callbacks are made before the page they belong to, so they share this holder, which is
    // empty until the page is constructed. A call from within the page's constructor finds no
    // router, and the QPointer turns null again when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    stats::StatsPageServices services = statsPageServices(context.registry, [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    });
    auto* built = new stats::StatsPage(std::move(services), false, context.parent);
    *page = built;
    return built;
}

}  // namespace

stats::StatsPageServices statsPageServices(const AppServiceRegistry& registry, std::function<AppRouter*()> router) {
    stats::StatsPageServices services;
    services.statsRepository = registry.find<stats::StatsRepository>();
    // A registered repository is shared. Failing that, this page gets one of its own over the
    // preference store, which is not put into the registry.
    if (!services.statsRepository) {
        services.statsRepository =
            std::make_shared<stats::StatsRepository>(registry.get<platform::PreferenceStore>());
    }
    services.checkin = registry.find<user::CheckinRepository>();
    services.session = registry.find<user::UserSessionController>();
    services.settings = registry.find<settings::AppSettingsNotifier>();
    services.toast = registry.find<AppToastService>();
    services.reduceMotion = platform::platformReducesMotion();
    services.signIn = [router](const QString& from) {
        if (AppRouter* found = router()) AppAuthNavigation::pushLoginRequired(*found, from);
    };
    services.navigator = [router]() -> AppNavigator* { return router(); };
    services.openRoute = [router](const QString& name) {
        if (AppRouter* found = router()) found->pushNamed(name);
    };
    return services;
}

StatsAppModule::StatsAppModule()
    : DeclaredAppModule(AppManifest{QStringLiteral("stats"), QStringLiteral("统计"), QStringLiteral("/stats"),
                                    QString()},
                        2, {{QStringLiteral("stats-home"), QStringLiteral("/stats")}}) {}

std::vector<AppRouteSpec> StatsAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    // Every declared route gets the same builder, so a route added to the constructor's table
    // would open the statistics page too unless this loop tells names apart.
    for (AppRouteSpec& route : routes) {
        route.builder = buildStatsModulePage;
        route.available = true;
    }
    return routes;
}

}  // namespace quillory::app
