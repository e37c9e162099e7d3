/*
 * Wires the local migration for Android and iOS: an export service over the gateway, and
 * materializers for works and people that share one database and clock. It returns null when any
 * precondition is missing.
 */
#include "features/migration/application/legacy_local_migration_factory.h"

#include "core/clock.h"
#include "features/migration/application/legacy_file_migration_factories.h"
#include "shell/platform_profile.h"

namespace quillory::migration {

std::shared_ptr<LegacyMigrationCoordinator> createPlatformLegacyMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile,
    std::shared_ptr<LegacyIdentityEvidenceGateway> gateway) {
    if (profile.isWeb || !(profile.isAndroid || profile.isIOS) || !db || !gateway) return nullptr;
    std::shared_ptr<LegacyImportFileStoreIo> files = _createLegacyImportFileStore();
    if (!files) return nullptr;
    const Clock& clock = SystemClock::instance();
    // The receipt keys are fixed here, not derived from a plan's fingerprint as for picked files.
    auto works = std::make_shared<LegacyImportMaterializer>(db, files, clock,
                                                            LegacyImportMaterializer::kLocalReceiptKey);
    auto people = std::make_shared<LegacyPeopleMaterializer>(
        db, clock, LegacyImportMaterializer::kLocalPeopleReceiptKey);
    auto exports = std::make_shared<LegacyMigrationExportService>(std::move(gateway));
    // The same works materializer fills two parameters, so both roles act on one object and one
    // receipt key.
    return std::make_shared<LegacyMigrationCoordinator>(std::move(exports), works, works, std::move(people));
}

}  // namespace quillory::migration
