#include "app/modular/modules/legacy_migration_module_services.h"

#include "app/modular/app_service_registry.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_file_migration_factories.h"
#include "features/migration/application/legacy_migration_coordinator.h"

namespace quillory::app {
namespace {

QCoro::Task<void> registerLegacyDesktopRows(AppServiceRegistry& registry, const PlatformProfile& profile) {
    const std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>();
    if (!db) co_return;
    if (auto cloudFile = migration::createPlatformLegacyQdocCloudFileMigrationCoordinator(db, profile)) {
        registry.registerSingleton(cloudFile);
    }
    if (auto archive = migration::createPlatformLegacyArchiveFileMigrationCoordinator(db, profile)) {
        registry.registerSingleton(archive);
    }
}

}  // namespace

LegacyMigrationServices legacyMigrationModuleServices(LegacyPhoneGatewaySource phoneGateway) {
    LegacyMigrationServices services;
    services.desktopRows = registerLegacyDesktopRows;
    services.phoneRows = legacyPhoneRows(std::move(phoneGateway));
    services.rowsPending = true;
    services.registeredRows = [](AppServiceRegistry& registry) {
        LegacyMigrationPresence presence;
        presence.cloudFileCoordinator = registry.contains<migration::LegacyQdocCloudFileMigrationCoordinator>();
        presence.archiveCoordinator = registry.contains<migration::LegacyArchiveFileMigrationCoordinator>();
        presence.localCoordinator = registry.contains<migration::LegacyMigrationCoordinator>();
        return presence;
    };
    return services;
}

}  // namespace quillory::app
