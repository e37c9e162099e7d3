#include "app/modular/modules/settings_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/shell/shell_services.h"
#include "data/database/app_database.h"
#include "data/database/open_app_database.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/database_app_settings_repository.h"

namespace quillory::app {
namespace {

// The library module's database, or one opened and registered here.
QCoro::Task<std::shared_ptr<database::AppDatabase>> resolveDatabase(AppServiceRegistry& registry) {
    if (registry.contains<database::AppDatabase>()) {
        std::shared_ptr<database::AppDatabase> registered = registry.get<database::AppDatabase>();
        co_return registered;
    }
    const QString assetFolder = registry.get<AppAssetFolder>()->path;
    QCoro::Task<std::unique_ptr<database::AppDatabase>> opening = database::openAppDatabase(assetFolder);
    std::shared_ptr<database::AppDatabase> db = co_await opening;
    registry.registerSingleton<database::AppDatabase>(db,
                                                      [](database::AppDatabase& opened) -> QCoro::Task<void> {
                                                          opened.close();
                                                          co_return;
                                                      });
    co_return db;
}

}  // namespace

AppSettingsContribution aiSettings() {
    return AppSettingsContribution{
        QStringLiteral("ai.module"),
        moduleText(QStringLiteral("settingsModuleSection")),
        {{QStringLiteral("ai.settings"), moduleText(QStringLiteral("settingsAiModuleTitle")),
          moduleText(QStringLiteral("settingsAiModuleDescription")), QStringLiteral("auto_awesome_outlined"),
          QStringLiteral("ai-prompt")}},
        AppSettingsGroup::Modules,
        105};
}

SettingsAppModule::SettingsAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("/settings"),
                      QStringLiteral("Global app preferences and module settings.")},
          4,
          {{QStringLiteral("settings"), QStringLiteral("/settings")},
           {QStringLiteral("settings-group"), QStringLiteral("/settings/group/:groupId")},
           {QStringLiteral("ai-prompt"), QStringLiteral("/settings/ai-prompt")},
           {QStringLiteral("settings-about-help"), QStringLiteral("/settings/about/help")},
           {QStringLiteral("settings-about-share"), QStringLiteral("/settings/about/share")},
           {QStringLiteral("settings-about-feedback-reward"),
            QStringLiteral("/settings/about/feedback-reward")},
           {QStringLiteral("settings-about-creative-tools"),
            QStringLiteral("/settings/about/creative-tools")},
           {QStringLiteral("settings-about-feedback"), QStringLiteral("/settings/about/feedback")},
           {QStringLiteral("settings-about-contact"), QStringLiteral("/settings/about/contact")},
           {QStringLiteral("settings-about-terms"), QStringLiteral("/settings/about/terms")},
           {QStringLiteral("settings-about-changelog"), QStringLiteral("/settings/about/changelog")},
           {QStringLiteral("settings-about-us"), QStringLiteral("/settings/about/about-us")}}) {}

QCoro::Task<void> SettingsAppModule::registerServices(AppServiceRegistry& registry) {
    QCoro::Task<std::shared_ptr<database::AppDatabase>> resolving = resolveDatabase(registry);
    const std::shared_ptr<database::AppDatabase> db = co_await resolving;
    registry.registerSingleton<settings::AppSettingsRepository>(
        std::make_shared<settings::DatabaseAppSettingsRepository>(db));
    // The root view seeds it with the stored document after the first frame.
    if (!registry.contains<settings::AppSettingsNotifier>()) {
        registry.registerSingleton(std::make_shared<settings::AppSettingsNotifier>());
    }
}

std::vector<AppSettingsContribution> SettingsAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {aiSettings()};
}

}  // namespace quillory::app
