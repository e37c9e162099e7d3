/*
 * Runs the import of one cloud document through the shared migration run, adding a reader for its
 * bytes, a set of codes and a translation of failures. prepare hands the run a closure that
 * decodes the document and copies the run's summary into a preview; the import passes the
 * confirmed fingerprint and preview id to the same run_. In both steps a
 * LegacyFileMigrationFailure leaves as a LegacyQdocCloudFileMigrationException with the same code,
 * while other exceptions pass through unchanged.
 */
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"

#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"

namespace quillory::migration {

namespace {

LegacyFileMigrationCodes cloudFileCodes() {
    return {.previewSalt = QStringLiteral("cloud-file|"),
            .pending = QStringLiteral("cloud_file_operation_pending"),
            .nameMissing = QStringLiteral("cloud_file_display_name_missing"),
            .mismatch = QStringLiteral("cloud_file_confirmation_does_not_match_preflight"),
            .blocked = QStringLiteral("cloud_file_plan_contains_blocked_works"),
            .peoplePreflight = QStringLiteral("cloud_file_people_preflight_failed"),
            .preflight = QStringLiteral("cloud_file_preflight_failed"),
            .unexpected = QStringLiteral("unexpected_cloud_file_migration_failure")};
}

}  // namespace

LegacyQdocCloudFileMigrationCoordinator::LegacyQdocCloudFileMigrationCoordinator(LegacyFileMigrationFactories factories)
    : run_(std::move(factories), cloudFileCodes()) {}

QCoro::Task<LegacyQdocCloudFileMigrationPreview> LegacyQdocCloudFileMigrationCoordinator::prepare(QString displayName,
                                                                                                  QByteArray documentUtf8) {
    // The closure owns the bytes, so it does not depend on the parameter or on this call's other
    // locals. Copies of the closure share the QByteArray's data instead of duplicating the
    // document.
    std::function<LegacyFileReading()> read = [document = std::move(documentUtf8)] {
        try {
            LegacySnapshotExtraction extraction = LegacyQdocCloudFileDecoder().decode(document);
            return LegacyFileReading{extraction.payload(), extraction.source()};
        } catch (const LegacyQdocCloudFileException&) {
            throw LegacyFileMigrationFailure(QStringLiteral("cloud_file_decode_failed"));
        }
    };
    // Declared before the try because the preview is built after it. That preview is filled by
    // position, and its five counts are all qint64, so swapping two of them would still compile
    // and show the wrong numbers.
    LegacyFileMigrationSummary summary;
    try {
        summary = co_await run_.prepare(std::move(displayName), std::move(read));
    } catch (const LegacyFileMigrationFailure& failure) {
        throw LegacyQdocCloudFileMigrationException(failure.code());
    }
    co_return LegacyQdocCloudFileMigrationPreview{summary.previewId,        summary.fingerprint,
                                                  summary.displayName,      summary.readyWorkCount,
                                                  summary.blockedWorkCount, summary.chapterCount,
                                                  summary.mappedActorCount, summary.mappedRelationshipCount,
                                                  summary.audits,           summary.presence};
}

QCoro::Task<LegacyQdocCloudFileMigrationResult>
LegacyQdocCloudFileMigrationCoordinator::importAfterExplicitConfirmation(QString fingerprint, QString previewId) {
    try {
        // The co_await has to stay inside the try: a failure is rethrown when the awaited task
        // resumes here, and only then can it be translated.
        co_return LegacyQdocCloudFileMigrationResult{
            co_await run_.importAfterExplicitConfirmation(std::move(fingerprint), std::move(previewId))};
    } catch (const LegacyFileMigrationFailure& failure) {
        throw LegacyQdocCloudFileMigrationException(failure.code());
    }
}

}  // namespace quillory::migration
