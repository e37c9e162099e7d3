#include "features/migration/presentation/legacy_file_migration_pages.h"

#include "core/text.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/presentation/legacy_file_failure_presentation.h"

namespace quillory::migration {
namespace {

template <class Preview>
LegacyFilePagePreview legacyFilePagePreviewOf(const Preview& preview) {
    return {preview.previewId,        preview.fingerprint,      preview.displayName,
            preview.readyWorkCount,   preview.blockedWorkCount, preview.chapterCount,
            preview.mappedActorCount, preview.mappedRelationshipCount, preview.presence};
}

// Each road's coroutine holds its coordinator in its own frame: a lambda's
// captures end with the lambda, which the page may drop mid-import.
QCoro::Task<LegacyFilePagePreview> preparedCloudFile(std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator,
                                                    QString name, QByteArray bytes) {
    // Malformed UTF-8 is not a document: it fails as an unexpected error.
    std::optional<QString> document = text::decodeUtf8Strict(bytes);
    if (!document) throw AppError(QStringLiteral("cloud_file_not_utf8"), QStringLiteral("not UTF-8"));
    try {
        QCoro::Task<LegacyQdocCloudFileMigrationPreview> preparing = coordinator->prepare(name, document->toUtf8());
        co_return legacyFilePagePreviewOf(co_await preparing);
    } catch (const LegacyQdocCloudFileMigrationException& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

QCoro::Task<std::optional<QString>> importedCloudFile(std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator,
                                                      QString fingerprint, QString previewId) {
    try {
        QCoro::Task<LegacyQdocCloudFileMigrationResult> importing =
            coordinator->importAfterExplicitConfirmation(fingerprint, previewId);
        co_return (co_await importing).peopleWarningCode;
    } catch (const LegacyQdocCloudFileMigrationException& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

QCoro::Task<LegacyFilePagePreview> preparedArchiveFile(std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator,
                                                      QString name, QByteArray bytes) {
    if (!name.toLower().endsWith(QStringLiteral(".qnlegacy"))) {
        throw LegacyFileMigrationFailure(QStringLiteral("archive_file_extension_invalid"));
    }
    try {
        QCoro::Task<LegacyArchiveFileMigrationPreview> preparing = coordinator->prepare(bytes, name);
        co_return legacyFilePagePreviewOf(co_await preparing);
    } catch (const LegacyArchiveFileMigrationException& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

QCoro::Task<std::optional<QString>> importedArchiveFile(std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator,
                                                        QString fingerprint, QString previewId) {
    try {
        QCoro::Task<LegacyArchiveFileMigrationResult> importing =
            coordinator->importAfterExplicitConfirmation(fingerprint, previewId);
        co_return (co_await importing).peopleWarningCode;
    } catch (const LegacyArchiveFileMigrationException& error) {
        throw LegacyFileMigrationFailure(error.code());
    }
}

LegacyFilePageRoad cloudFileRoad(std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator) {
    LegacyFilePageRoad road;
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
        return importedCloudFile(coordinator, std::move(fingerprint), std::move(previewId));
    };
    return road;
}

LegacyFilePageRoad archiveFileRoad(std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator) {
    LegacyFilePageRoad road;
    road.textPrefix = QStringLiteral("migrationArchiveFile");
    road.objectPrefix = QStringLiteral("legacy-archive-file");
    road.extension = QStringLiteral("qnlegacy");
    road.fallbackCode = QStringLiteral("unexpected_archive_file_migration_failure");
    road.tooLargeCode = QStringLiteral("archive_file_too_large");
    road.failureMessageKey = legacyArchiveFileFailureMessageKey;
    road.prepare = [coordinator](QString name, QByteArray bytes) {
        return preparedArchiveFile(coordinator, std::move(name), std::move(bytes));
    };
    road.importConfirmed = [coordinator](QString fingerprint, QString previewId) {
        return importedArchiveFile(coordinator, std::move(fingerprint), std::move(previewId));
    };
    return road;
}

}  // namespace

LegacyQdocCloudFileMigrationPage::LegacyQdocCloudFileMigrationPage(
    std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator, std::shared_ptr<app::AppFilePicker> picker,
    std::function<void()> pop, QWidget* parent)
    : LegacyFileMigrationPage(cloudFileRoad(std::move(coordinator)), std::move(picker), std::move(pop), parent) {}

LegacyArchiveFileMigrationPage::LegacyArchiveFileMigrationPage(
    std::shared_ptr<LegacyArchiveFileMigrationCoordinator> coordinator, std::shared_ptr<app::AppFilePicker> picker,
    std::function<void()> pop, QWidget* parent)
    : LegacyFileMigrationPage(archiveFileRoad(std::move(coordinator)), std::move(picker), std::move(pop), parent) {}

}  // namespace quillory::migration

#include "moc_legacy_file_migration_pages.cpp"
