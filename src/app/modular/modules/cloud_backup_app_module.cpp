#include "app/modular/modules/cloud_backup_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "data/database/app_database.h"

namespace quillory::app {

AppSettingsContribution cloudBackupSettings() {
    return AppSettingsContribution{
        QStringLiteral("cloud_backup"),
        moduleText(QStringLiteral("cloudSpaceTitle")),
        {{QStringLiteral("cloud_backup.manage"), moduleText(QStringLiteral("cloudSpaceTitle")),
          moduleText(QStringLiteral("cloudSpaceSettingsHint")), QStringLiteral("cloud_outlined"),
          QStringLiteral("cloud-space")}},
        AppSettingsGroup::Workspace,
        210};
}

CloudBackupAppModule::CloudBackupAppModule(CloudBackupServices services)
    : DeclaredAppModule(
          AppManifest{QStringLiteral("cloud-backup"), QStringLiteral("Cloud Backup"), QStringLiteral("/home"),
                      QStringLiteral("Private authenticated work backup services without UI routes.")},
          4,
          {{QStringLiteral("writing-handoff-wait"), QStringLiteral("/writing-handoff/:token")},
           {QStringLiteral("cloud-space"), QStringLiteral("/cloud-space")}}),
      services_(std::move(services)) {}

QCoro::Task<void> CloudBackupAppModule::registerServices(AppServiceRegistry& registry) {
    if (!services_.registerRows || !registry.contains<database::AppDatabase>() ||
        !services_.hasWorkRepository || !services_.hasWorkRepository(registry)) {
        co_return;
    }
    // Every lookup first: a missing account service must not leave half the
    // rows registered, or an adapter watching the network that nobody disposes.
    if (services_.lookUpRequired) {
        services_.lookUpRequired(registry);
    }
    services_.registerRows(registry);
}

std::vector<AppSettingsContribution> CloudBackupAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    if (!services_.hasCoordinator || !services_.hasCoordinator(registry)) {
        return {};
    }
    return {cloudBackupSettings()};
}

}  // namespace quillory::app
