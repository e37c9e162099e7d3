#include "features/migration/application/legacy_archive_file_migration_coordinator.h"

#include "features/migration/data/legacy_backup_archive_codec.h"

namespace quillory::migration {

namespace {

LegacyFileMigrationCodes archiveFileCodes() {
    return {.previewSalt = QStringLiteral("archive-file|"),
            .pending = QStringLiteral("archive_file_operation_pending"),
            .nameMissing = QStringLiteral("archive_file_display_name_missing"),
            .mismatch = QStringLiteral("archive_file_confirmation_does_not_match_preflight"),
            .blocked = QStringLiteral("archive_file_plan_contains_blocked_works"),
            .peoplePreflight = QStringLiteral("archive_file_people_preflight_failed"),
            .preflight = QStringLiteral("archive_file_preflight_failed"),
            .unexpected = QStringLiteral("unexpected_archive_file_migration_failure")};
}

}  // namespace

LegacyArchiveFileMigrationCoordinator::LegacyArchiveFileMigrationCoordinator(LegacyFileMigrationFactories factories)
    : run_(std::move(factories), archiveFileCodes()) {}

QCoro::Task<LegacyArchiveFileMigrationPreview> LegacyArchiveFileMigrationCoordinator::prepare(QByteArray archive,
                                                                                              QString displayName) {
    std::function<LegacyFileReading()> read = [archive = std::move(archive)] {
        try {
            DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(archive);
            return LegacyFileReading{std::move(decoded.payload), decoded.manifest.source()};
        } catch (const LegacyBackupContractException&) {
            throw LegacyFileMigrationFailure(QStringLiteral("archive_file_validation_failed"));
        } catch (const LegacyBackupCodecException&) {
            throw LegacyFileMigrationFailure(QStringLiteral("archive_file_validation_failed"));
        }
    };
    LegacyFileMigrationSummary summary;
    try {
        summary = co_await run_.prepare(std::move(displayName), std::move(read));
    } catch (const LegacyFileMigrationFailure& failure) {
        throw LegacyArchiveFileMigrationException(failure.code());
    }
    co_return LegacyArchiveFileMigrationPreview{summary.previewId,        summary.fingerprint,
                                                summary.displayName,      summary.readyWorkCount,
                                                summary.blockedWorkCount, summary.chapterCount,
                                                summary.mappedActorCount, summary.mappedRelationshipCount,
                                                summary.presence};
}

QCoro::Task<LegacyArchiveFileMigrationResult>
LegacyArchiveFileMigrationCoordinator::importAfterExplicitConfirmation(QString fingerprint, QString previewId) {
    try {
        co_return LegacyArchiveFileMigrationResult{
            co_await run_.importAfterExplicitConfirmation(std::move(fingerprint), std::move(previewId))};
    } catch (const LegacyFileMigrationFailure& failure) {
        throw LegacyArchiveFileMigrationException(failure.code());
    }
}

}  // namespace quillory::migration
