#pragma once
// Previews many legacy cloud documents at once and, after one confirmation,
// imports every file whose plan is clean, file by file. Each file goes
// through its own single-file coordinator, so it keeps its own receipts and
// one bad file never stops the others. One operation at a time.
//
//     const LegacyQdocCloudBatchPreview preview = co_await batch.prepare(candidates);
//     co_await batch.importAfterExplicitConfirmation(preview.fingerprint, preview.batchId);

#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"

#include <QList>

#include <memory>

namespace quillory::migration {

struct LegacyQdocCloudBatchCandidate {
    QString id;  // the remote file id
    QString name;
    QString content;
};

struct LegacyQdocCloudBatchFilePreview {
    QString id;
    QString name;
    std::optional<LegacyQdocCloudFileMigrationPreview> preview;  // none when preparing the file failed
    std::optional<QString> errorCode;

    bool canImport() const { return preview && preview->blockedWorkCount == 0; }
};

struct LegacyQdocCloudBatchPreview {
    QString batchId;
    QString fingerprint;
    QList<LegacyQdocCloudBatchFilePreview> files;

    qint64 importableFileCount() const;
    qint64 blockedFileCount() const { return files.size() - importableFileCount(); }
    qint64 workCount() const;
};

enum class LegacyQdocCloudBatchFileResultStatus { imported, importedWithPeopleWarning, skipped, failed };

struct LegacyQdocCloudBatchFileResult {
    QString id;
    QString name;
    LegacyQdocCloudBatchFileResultStatus status = LegacyQdocCloudBatchFileResultStatus::skipped;
    std::optional<QString> code;  // why it was skipped or failed, or the people warning
};

struct LegacyQdocCloudBatchMigrationResult {
    QList<LegacyQdocCloudBatchFileResult> files;

    qint64 importedCount() const;
    qint64 peopleWarningCount() const;
};

class LegacyQdocCloudBatchMigrationException : public LegacyCodeError {
public:
    explicit LegacyQdocCloudBatchMigrationException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyQdocCloudBatchMigrationException"), std::move(code)) {}
};

class LegacyQdocCloudBatchMigrationCoordinator {
public:
    static constexpr qsizetype kMaxFiles = 500;

    // Only the registered coordinator's two materializer factories are used.
    explicit LegacyQdocCloudBatchMigrationCoordinator(
        std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> files);

    // Throws LegacyQdocCloudBatchMigrationException; per-file problems are in the preview.
    QCoro::Task<LegacyQdocCloudBatchPreview> prepare(QList<LegacyQdocCloudBatchCandidate> candidates);
    QCoro::Task<LegacyQdocCloudBatchMigrationResult> importAfterExplicitConfirmation(QString fingerprint,
                                                                                     QString batchId);
    // Lets go of a prepared batch that will not be imported, and its texts.
    void discardPreparedBatch() { prepared_.reset(); }
    bool holdsPreparedBatch() const { return prepared_.has_value(); }

private:
    struct PreparedFile {
        LegacyQdocCloudBatchCandidate candidate;
        std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> coordinator;
        std::optional<LegacyQdocCloudFileMigrationPreview> preview;
        std::optional<QString> errorCode;
    };
    struct PreparedBatch {
        LegacyQdocCloudBatchPreview preview;
        QList<PreparedFile> files;
    };

    QCoro::Task<LegacyQdocCloudBatchPreview> prepareExclusive(
        QList<LegacyQdocCloudBatchCandidate> candidates);
    QCoro::Task<LegacyQdocCloudBatchMigrationResult> importExclusive(QString fingerprint, QString batchId);

    std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> files_;
    std::optional<PreparedBatch> prepared_;
    bool busy_ = false;
};

}  // namespace quillory::migration
