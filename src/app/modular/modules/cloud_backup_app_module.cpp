#include "app/modular/modules/cloud_backup_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/story/data/story_workspace_repository.h"

namespace quillory::app {
namespace {

// One object under two types: the editors and the desktop workspace use all
// of it, the backup coordinator only the wait. Disposed once.
void registerCloudBackupEditorRegistry(AppServiceRegistry& registry) {
    auto editors = std::make_shared<cloud_backup::CloudBackupEditorRegistry>();
    registry.registerSingleton<cloud_backup::CloudBackupEditorRegistry>(
        editors, [](cloud_backup::CloudBackupEditorRegistry& opened) -> QCoro::Task<void> {
            opened.dispose();
            co_return;
        });
    registry.registerSingleton<cloud_backup::CloudBackupEditorQuiescence>(editors);
}

}  // namespace

AppSettingsContribution cloudBackupSettings() {
    return AppSettingsContribution{
        QStringLiteral("cloud_backup"),
        moduleText(QStringLiteral("cloudSpaceTitle")),
        {{QStringLiteral("cloud_backup.manage"), moduleText(QStringLiteral("cloudSpaceTitle")),
          moduleText(QStringLiteral("cloudSpaceSettingsHint")), appearance::AppIconRole::cloudFilled,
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
    if (!registry.contains<database::AppDatabase>()) {
        co_return;
    }
    const bool rows =
        services_.registerRows && services_.hasWorkRepository && services_.hasWorkRepository(registry);
    // Every lookup first: a missing account service must not leave half the
    // rows registered, or an adapter watching the network that nobody disposes.
    if (rows && services_.lookUpRequired) {
        services_.lookUpRequired(registry);
    }
    if (registry.contains<story::StoryWorkspaceRepository>()) {
        registerCloudBackupEditorRegistry(registry);
    }
    if (rows) {
        services_.registerRows(registry);
    }
}

std::vector<AppSettingsContribution> CloudBackupAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    if (!services_.hasCoordinator || !services_.hasCoordinator(registry)) {
        return {};
    }
    return {cloudBackupSettings()};
}

}  // namespace quillory::app
