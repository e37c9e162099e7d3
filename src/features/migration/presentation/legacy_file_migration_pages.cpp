/*
 * Turns the two coordinators into roads for the shared import page, each with its text keys,
 * object names, error codes and two steps. A picked file's name and bytes go through prepare to
 * the coordinator, whose preview is copied into the page's own struct; the fingerprint and preview
 * id in it come back later through importConfirmed. Both steps of a road share one coordinator.
 * Failures of the coordinator's own exception type are rethrown as LegacyFileMigrationFailure,
 * while other exceptions pass unchanged and end as the road's fallback code.
 */
#include "features/migration/presentation/legacy_file_migration_pages.h"

#include "core/text.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/presentation/legacy_file_failure_presentation.h"

namespace quillory::migration {
namespace {

template <class Preview>
LegacyFilePagePreview legacyFilePagePreviewOf(const Preview& preview) {
    // Filled by position, so the order must match the fields of LegacyFilePagePreview. Five
    // neighbouring fields are counts of the same type, and two swapped ones would still compile
    // and show the wrong numbers.
    return {preview.previewId,        preview.fingerprint,
            preview.displayName,      preview.readyWorkCount,
            preview.blockedWorkCount, preview.chapterCount,
            preview.mappedActorCount, preview.mappedRelationshipCount,
            preview.presence};
}

// A coordinator's failure in the page's terms.
template <class Failure, class Preview>
QCoro::Task<LegacyFilePagePreview> pagePreviewOf(QCoro::Task<Preview> preparing) {
    // The await stays inside the try because a failure of the task surfaces there, not where the
    // task was made.
    try {
        co_return legacyFilePagePreviewOf(co_await preparing);
    } catch (const Failure& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

// Each road's coroutine holds its coordinator in its own frame: a lambda's
// captures end with the lambda, which the page may drop mid-import.
template <class Failure, class Coordinator>
QCoro::Task<std::optional<QString>> importedFile(std::shared_ptr<Coordinator> coordinator,
                                                 QString fingerprint, QString previewId) {
    try {
        // The task and both strings live in this frame, so they last through the suspension even
        // if the coordinator takes the strings by reference.
        auto importing = coordinator->importAfterExplicitConfirmation(fingerprint, previewId);
        const auto imported = co_await importing;
        co_return imported.peopleWarningCode;
    } catch (const Failure& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

QCoro::Task<LegacyFilePagePreview> preparedCloudFile(
    std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator, QString name, QByteArray bytes) {
    // Malformed UTF-8 is not a document: it fails as an unexpected error.
    std::optional<QString> document = text::decodeUtf8Strict(bytes);
    // AppError is not a LegacyFileMigrationFailure, so the page shows
    // unexpected_cloud_file_migration_failure and not cloud_file_not_utf8.
    if (!document) throw AppError(QStringLiteral("cloud_file_not_utf8"), QStringLiteral("not UTF-8"));
    co_return co_await pagePreviewOf<LegacyQdocCloudFileMigrationException>(
        coordinator->prepare(name, document->toUtf8()));
}

QCoro::Task<LegacyFilePagePreview> preparedArchiveFile(
    std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator, QString name, QByteArray bytes) {
    // Checked on the name before the coordinator sees a byte, ignoring case: Backup.QNLEGACY
    // passes, backup.qnlegacy.zip is refused with archive_file_extension_invalid.
    if (!name.toLower().endsWith(QStringLiteral(".qnlegacy"))) {
        throw LegacyFileMigrationFailure(QStringLiteral("archive_file_extension_invalid"));
    }
    co_return co_await pagePreviewOf<LegacyArchiveFileMigrationException>(coordinator->prepare(bytes, name));
}

LegacyFilePageRoad cloudFileRoad(std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator) {
    LegacyFilePageRoad road;
    // Goes before each text suffix: "Title" gives migrationCloudFileTitle, a key the migration
    // center's card reads too, so both places share its wording.
    road.textPrefix = QStringLiteral("migrationCloudFile");
    road.objectPrefix = QStringLiteral("legacy-cloud-file");
    road.extension = QStringLiteral("qdoc");
    road.fallbackCode = QStringLiteral("unexpected_cloud_file_migration_failure");
    road.tooLargeCode = QStringLiteral("cloud_file_too_large");
    road.failureMessageKey = legacyQdocCloudFileFailureMessageKey;
    road.prepare = [coordinator](QString name, QByteArray bytes) {
        return preparedCloudFile(coordinator, std::move(name), std::move(bytes));
    };
    road.importConfirmed = [coordinator](QString fingerprint, QString previewId) {
        // The failure type is spelled out because no argument carries it; the coordinator type is
        // deduced.
        return importedFile<LegacyQdocCloudFileMigrationException>(coordinator, std::move(fingerprint),
                                                                   std::move(previewId));
    };
    return road;
}

LegacyFilePageRoad archiveFileRoad(std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator) {
    LegacyFilePageRoad road;
    road.textPrefix = QStringLiteral("migrationArchiveFile");
    road.objectPrefix = QStringLiteral("legacy-archive-file");
    // The same suffix preparedArchiveFile demands, here without the dot. Change one alone and the
    // dialog offers files that the step then refuses.
    road.extension = QStringLiteral("qnlegacy");
    road.fallbackCode = QStringLiteral("unexpected_archive_file_migration_failure");
    road.tooLargeCode = QStringLiteral("archive_file_too_large");
    road.failureMessageKey = legacyArchiveFileFailureMessageKey;
    road.prepare = [coordinator](QString name, QByteArray bytes) {
        return preparedArchiveFile(coordinator, std::move(name), std::move(bytes));
    };
    road.importConfirmed = [coordinator](QString fingerprint, QString previewId) {
        return importedFile<LegacyArchiveFileMigrationException>(coordinator, std::move(fingerprint),
                                                                 std::move(previewId));
    };
    return road;
}

}  // namespace

// The coordinator moves into the road, whose two lambdas keep it alive; a running step holds a
// further reference of its own.
LegacyQdocCloudFileMigrationPage::LegacyQdocCloudFileMigrationPage(
    std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator,
    std::shared_ptr<app::AppFilePicker> picker, std::function<void()> pop, QWidget* parent)
    : LegacyFileMigrationPage(cloudFileRoad(std::move(coordinator)), std::move(picker), std::move(pop),
                              parent) {}

LegacyArchiveFileMigrationPage::LegacyArchiveFileMigrationPage(
    std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator,
    std::shared_ptr<app::AppFilePicker> picker, std::function<void()> pop, QWidget* parent)
    : LegacyFileMigrationPage(archiveFileRoad(std::move(coordinator)), std::move(picker), std::move(pop),
                              parent) {}

}  // namespace quillory::migration

#include "moc_legacy_file_migration_pages.cpp"
