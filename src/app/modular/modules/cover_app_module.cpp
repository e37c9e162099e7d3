#include "app/modular/modules/cover_app_module.h"

#include "app/modular/module_texts.h"

namespace quillory::app {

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
