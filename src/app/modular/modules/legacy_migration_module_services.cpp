/*
 * Builds the functions that put the legacy import services into the app registry, and the check
 * that reports which of them got there. The desktop function first derives the bridge access from
 * the account services, then uses it together with the local database to decide what can be
 * registered. A service whose prerequisite is absent is left out, and the presence check later
 * reads the outcome from the registry itself. The account services and the database must therefore
 * be registered before these rows run.
 */
#include "app/modular/modules/legacy_migration_module_services.h"

#include "app/modular/app_service_registry.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/application/legacy_file_migration_factories.h"
#include "features/migration/application/legacy_import_startup_settling.h"
#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_migration_status_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"

namespace quillory::app {
namespace {

// The bridge clients' base and token, read at every request; none without the account services.
std::optional<migration::LegacyBridgeServices> legacyBridgeServices(AppServiceRegistry& registry) {
    // Looked up once, when the rows run. If either is absent, the result is empty and the status
    // client, the cloud-backup client and the batch are all left out.
    const auto config = registry.find<user::UserAuthFeatureConfig>();
    const auto session = registry.find<user::UserSessionController>();
    if (!config || !session) return std::nullopt;
    migration::LegacyBridgeServices services;
    services.apiBaseUrl = [config] { return config->apiBaseUrl(); };
    // The session is held weakly so that the bridge clients do not keep it alive. A destroyed
    // controller and a signed-out one give the same answer, an empty token.
    services.accessToken = [held = std::weak_ptr<user::UserSessionController>(session)]() {
        const std::shared_ptr<user::UserSessionController> controller = held.lock();
        if (!controller || !controller->isAuthenticated()) return std::optional<QString>();
        return controller->state().jwt;
    };
    return services;
}

// T needs a close() method: the callback given to the registry with the client calls it.
template <typename T>
void registerClosed(AppServiceRegistry& registry, std::shared_ptr<T> client) {
    registry.registerSingleton<T>(std::move(client), [](T& service) -> QCoro::Task<void> {
        service.close();
        co_return;
    });
}

QCoro::Task<void> registerLegacyDesktopRows(AppServiceRegistry& registry, const PlatformProfile& profile) {
    const std::optional<migration::LegacyBridgeServices> bridge = legacyBridgeServices(registry);
    // Registered ahead of the database check because it needs only the account services, so it
    // stays available when there is no database.
    if (bridge) registerClosed(registry, std::make_shared<migration::LegacyMigrationStatusRepository>(*bridge));
    const std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>();
    if (!db) co_return;
    if (auto cloudFile = migration::createPlatformLegacyQdocCloudFileMigrationCoordinator(db, profile)) {
        registry.registerSingleton(cloudFile);
        // The batch works through the very coordinator registered above, so a registered batch
        // implies both that coordinator and the cloud-backup client. With a database but no
        // session, for example, cloudFileCoordinator can be true while cloudBackupRepository and
        // batchCoordinator stay false.
        if (bridge) {
            registerClosed(registry, std::make_shared<migration::LegacyCloudBackupRepository>(*bridge));
            registry.registerSingleton(std::make_shared<migration::LegacyQdocCloudBatchMigrationCoordinator>(cloudFile));
        }
    }
    // Depends on neither the bridge nor the cloud-file coordinator, so archives can be offered
    // without an account.
    if (auto archive = migration::createPlatformLegacyArchiveFileMigrationCoordinator(db, profile)) {
        registry.registerSingleton(archive);
    }
    // A killed import's leftovers are settled a while after start-up even when no import follows.
    if (std::shared_ptr<migration::LegacyImportFileStoreIo> files = migration::_createLegacyImportFileStore()) {
        registry.registerSingleton(std::make_shared<migration::LegacyImportStartupSettling>(db, std::move(files)));
    }
}

}  // namespace

LegacyMigrationServices legacyMigrationModuleServices(LegacyPhoneGatewaySource phoneGateway) {
    LegacyMigrationServices services;
    services.desktopRows = registerLegacyDesktopRows;
    services.phoneRows = legacyPhoneRows(std::move(phoneGateway));
    // Asks the registry rather than remembering what the rows did, so a row that stopped early is
    // reported correctly. The session flag keeps its default of false here.
    services.registeredRows = [](AppServiceRegistry& registry) {
        LegacyMigrationPresence presence;
        presence.cloudFileCoordinator = registry.contains<migration::LegacyQdocCloudFileMigrationCoordinator>();
        presence.cloudBackupRepository = registry.contains<migration::LegacyCloudBackupRepository>();
        presence.batchCoordinator = registry.contains<migration::LegacyQdocCloudBatchMigrationCoordinator>();
        presence.archiveCoordinator = registry.contains<migration::LegacyArchiveFileMigrationCoordinator>();
        presence.localCoordinator = registry.contains<migration::LegacyMigrationCoordinator>();
        presence.directUpgrade = registry.contains<migration::LegacyDirectUpgradeCoordinator>();
        return presence;
    };
    return services;
}

}  // namespace quillory::app
