/*
 * Builds both single-file import coordinators behind one gate: a database, an offered platform and
 * a chapter document root must all be present, or the caller gets a null pointer. The two creators
 * take the same path through legacyPlatformFileFactories and differ only in the coordinator they
 * wrap around the result. Each call makes its own file store.
 */
#include "features/migration/application/legacy_file_migration_factories.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "features/migration/data/legacy_import_file_store_io.h"
#include "features/story/data/chapter_document_file_store.h"
#include "shell/platform_profile.h"

namespace quillory::migration {
namespace {

bool legacyFileImportsOffered(const app::PlatformProfile& profile) {
    // The web test wins over the others: a profile with both isWeb and isAndroid set is refused,
    // and so is a desktop with none of the four flags.
    return !profile.isWeb && (profile.isAndroid || profile.isIOS || profile.isWindows || profile.isMacOS);
}

std::optional<LegacyFileMigrationFactories> legacyPlatformFileFactories(std::shared_ptr<database::AppDatabase> db,
                                                                        const app::PlatformProfile& profile) {
    if (!db || !legacyFileImportsOffered(profile)) return std::nullopt;
    std::shared_ptr<LegacyImportFileStoreIo> files = _createLegacyImportFileStore();
    if (!files) return std::nullopt;
    // The factories keep a reference to this clock, not a copy, so it has to be one that outlives
    // them.
    return legacyFileMigrationFactories(std::move(db), std::move(files), SystemClock::instance());
}

}  // namespace

std::shared_ptr<LegacyImportFileStoreIo> _createLegacyImportFileStore() {
    std::optional<story::ChapterDocumentFileStore::RootProvider> root = story::platformChapterDocumentRoot();
    if (!root) return nullptr;
    return std::make_shared<LegacyImportFileStoreIo>(std::move(*root), std::make_shared<files::PosixFileOperations>());
}

std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> createPlatformLegacyQdocCloudFileMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile) {
    std::optional<LegacyFileMigrationFactories> factories = legacyPlatformFileFactories(std::move(db), profile);
    // Callers must test for null, which is the only sign that the import is not offered here.
    return factories ? std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(std::move(*factories)) : nullptr;
}

std::shared_ptr<LegacyArchiveFileMigrationCoordinator> createPlatformLegacyArchiveFileMigrationCoordinator(
    std::shared_ptr<database::AppDatabase> db, const app::PlatformProfile& profile) {
    std::optional<LegacyFileMigrationFactories> factories = legacyPlatformFileFactories(std::move(db), profile);
    return factories ? std::make_shared<LegacyArchiveFileMigrationCoordinator>(std::move(*factories)) : nullptr;
}

}  // namespace quillory::migration
