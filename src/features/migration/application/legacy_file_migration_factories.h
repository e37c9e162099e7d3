#pragma once
// The single-file import coordinators of the running platform, over the
// local database, one shared import file store and the system clock.

#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"

namespace quillory::app {
struct PlatformProfile;
}

namespace quillory::migration {

// Over the chapter files' root; none when the platform has no such folder.
std::shared_ptr<LegacyImportFileStoreIo> _createLegacyImportFileStore();

// None unless Android, iOS, Windows or macOS, never on the web, and none without a file store.
std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> createPlatformLegacyQdocCloudFileMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile);
std::shared_ptr<LegacyArchiveFileMigrationCoordinator> createPlatformLegacyArchiveFileMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile);

}  // namespace quillory::migration
