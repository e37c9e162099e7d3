#pragma once
// The local migration of the running phone over the local database: one
// import file store over the chapter files' root, one import materializer
// in both of the coordinator's roles, the export service over the
// platform's gateway and the people materializer, on the system clock.

#include "features/migration/application/legacy_migration_coordinator.h"

namespace quillory::app {
struct PlatformProfile;
}

namespace quillory::migration {

class LegacyIdentityEvidenceGateway;

// None unless Android or iOS (never on the web), and none without the
// database, the gateway or a file store.
std::shared_ptr<LegacyMigrationCoordinator> createPlatformLegacyMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile,
    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway);

}  // namespace quillory::migration
