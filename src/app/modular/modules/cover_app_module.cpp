#include "app/modular/modules/cover_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/cover/presentation/settings/cover_settings_page.h"
#include "platform/preferences/preference_store.h"

#include <QPointer>

namespace quillory::app {
namespace {

QWidget* buildCoverSettingsRoutePage(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new cover::CoverSettingsPage(
        context.registry.find<platform::PreferenceStore>(),
        [page]() -> AppNavigator* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; },
        context.parent);
    *page = built;
    return built;
}

}  // namespace

CoverAppModule::CoverAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cover"), QStringLiteral("Cover"), QStringLiteral("/cover-settings"),
                      QStringLiteral("Legacy cover routes, settings entry and work cover flow.")},
          2,
          {{QStringLiteral("cover-home"), QStringLiteral("/cover/:workId")},
           {QStringLiteral("cover-designer"), QStringLiteral("/cover/:workId/designer")},
           {QStringLiteral("cover-collection-picture"), QStringLiteral("/collection-picture")},
           {QStringLiteral("cover-collection-color"), QStringLiteral("/collection-color")},
           {QStringLiteral("cover-collection-font"), QStringLiteral("/collection-font")},
           {QStringLiteral("cover-collection-icon"), QStringLiteral("/collection-icon")},
           {QStringLiteral("cover-collection-layout"), QStringLiteral("/collection-layout")},
           {QStringLiteral("cover-settings"), QStringLiteral("/cover-settings")},
           {QStringLiteral("cover-settings-simple"), QStringLiteral("/cover-settings-simple")}}) {}

std::vector<AppRouteSpec> CoverAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"cover-settings" || route.name == u"cover-settings-simple") {
            route.builder = buildCoverSettingsRoutePage;
            route.available = true;
        }
    }
    return routes;
}

std::vector<AppSettingsContribution> CoverAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {AppSettingsContribution{
        QStringLiteral("cover.module"),
        moduleText(QStringLiteral("settingsModuleSection")),
        {{QStringLiteral("cover.settings"), moduleText(QStringLiteral("settingsModuleCoverTitle")),
          moduleText(QStringLiteral("settingsModuleCoverDescription")), QStringLiteral("style_outlined"),
          QStringLiteral("cover-settings")}},
        AppSettingsGroup::Modules,
        110}};
}

}  // namespace quillory::app
