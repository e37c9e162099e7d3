/*
 * Previews a list of legacy files and imports them after one confirmation for the whole batch.
 * `prepare` gives each file its own single-file coordinator and keeps it with the preview in
 * `prepared_`; `importAfterExplicitConfirmation` takes that batch out and runs the kept
 * coordinators one after another. The public calls check and hold `busy_`, while the Exclusive
 * methods do the work and rely on that. A bad list or a wrong confirmation throws, but trouble
 * with a single file is recorded in its own entry and the rest go on.
 */
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

namespace quillory::migration {
namespace {

// Stands in for exceptions that carry no code, in the preview as well as in the import.
const QString kBatchUnexpected = QStringLiteral("unexpected_cloud_file_migration_failure");

QString batchSha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Ids become the first part of the hashed lines in `prepareExclusive`. The separator "|" is not in
// the allowed set, so "a|b" is refused and the end of an id stays clear. An empty id is refused
// too.
bool validBatchId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,512}$"));
    return pattern.match(id).hasMatch();
}

// Clears the flag however the run ends.
struct BatchRunFlag {
    // Sets the flag without testing it, so the caller has to check first; otherwise a second run
    // would clear the flag of the first when it ended.
    explicit BatchRunFlag(bool& flag) : flag(flag) { flag = true; }
    ~BatchRunFlag() { flag = false; }
    bool& flag;
};

}  // namespace

qint64 LegacyQdocCloudBatchPreview::importableFileCount() const {
    return std::count_if(files.begin(), files.end(),
                         [](const LegacyQdocCloudBatchFilePreview& file) { return file.canImport(); });
}

// Files without a preview add nothing. Ready works in a file that also has blocked ones are
// counted, although the import skips such a file: 3 ready in one file and 2 ready plus 1 blocked
// in another give 5.
qint64 LegacyQdocCloudBatchPreview::workCount() const {
    qint64 works = 0;
    for (const LegacyQdocCloudBatchFilePreview& file : files) {
        if (file.preview) works += file.preview->readyWorkCount;
    }
    return works;
}

// A people warning still counts as imported: 2 clean files, 1 with a warning and 1 failed give 3
// here and 1 in `peopleWarningCount`.
qint64 LegacyQdocCloudBatchMigrationResult::importedCount() const {
    return std::count_if(files.begin(), files.end(), [](const LegacyQdocCloudBatchFileResult& file) {
        return file.status == LegacyQdocCloudBatchFileResultStatus::imported ||
               file.status == LegacyQdocCloudBatchFileResultStatus::importedWithPeopleWarning;
    });
}

qint64 LegacyQdocCloudBatchMigrationResult::peopleWarningCount() const {
    return std::count_if(files.begin(), files.end(), [](const LegacyQdocCloudBatchFileResult& file) {
        return file.status == LegacyQdocCloudBatchFileResultStatus::importedWithPeopleWarning;
    });
}

LegacyQdocCloudBatchMigrationCoordinator::LegacyQdocCloudBatchMigrationCoordinator(
    std::shared_ptr<LegacyQdocCloudFileMigrationCoordinator> files)
    : files_(std::move(files)) {}

QCoro::Task<LegacyQdocCloudBatchPreview> LegacyQdocCloudBatchMigrationCoordinator::prepare(
    QList<LegacyQdocCloudBatchCandidate> candidates) {
    // Nothing suspends between this check and the setting of the flag, so two calls on the same
    // thread cannot both pass.
    if (busy_) throw LegacyQdocCloudBatchMigrationException(QStringLiteral("cloud_batch_operation_pending"));
    const BatchRunFlag running(busy_);
    // Awaited in this frame so that the flag stays set until the inner run ends. No reference to
    // the coordinator is taken here, so its owner must keep it until the task is done.
    QCoro::Task<LegacyQdocCloudBatchPreview> preparing = prepareExclusive(std::move(candidates));
    LegacyQdocCloudBatchPreview preview = co_await std::move(preparing);
    co_return preview;
}

QCoro::Task<LegacyQdocCloudBatchPreview> LegacyQdocCloudBatchMigrationCoordinator::prepareExclusive(
    QList<LegacyQdocCloudBatchCandidate> candidates) {
    // An empty list is refused and exactly `kMaxFiles` is accepted. `prepared_` is replaced only
    // at the end, so a refused list leaves an earlier batch open to confirmation.
    if (candidates.isEmpty() || candidates.size() > kMaxFiles) {
        throw LegacyQdocCloudBatchMigrationException(QStringLiteral("cloud_batch_size_invalid"));
    }
    // Every id is checked before any file is read.
    QSet<QString> seen;
    for (const LegacyQdocCloudBatchCandidate& candidate : candidates) {
        // One bad or repeated id refuses the whole list: "a", "b", "a" fails at the third entry.
        if (!validBatchId(candidate.id) || seen.contains(candidate.id)) {
            throw LegacyQdocCloudBatchMigrationException(QStringLiteral("cloud_batch_candidate_invalid"));
        }
        seen.insert(candidate.id);
    }
    PreparedBatch batch;
    QStringList lines;
    for (LegacyQdocCloudBatchCandidate& candidate : candidates) {
        PreparedFile file;
        // A separate coordinator per file, built from the shared factories, carries that file's
        // preparation through to the import.
        auto coordinator = std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(files_->factories());
        try {
            QCoro::Task<LegacyQdocCloudFileMigrationPreview> preparing =
                coordinator->prepare(candidate.name, candidate.content.toUtf8());
            file.preview = co_await std::move(preparing);
            // Kept only after a successful preview; a file that failed has an error code and no
            // coordinator, and the import skips it.
            file.coordinator = std::move(coordinator);
        } catch (const LegacyQdocCloudFileMigrationException& error) {
            file.errorCode = error.code();
        } catch (...) {
            file.errorCode = kBatchUnexpected;
        }
        // One line per file, such as "a|" and its plan fingerprint, or "b|" and its error code.
        // The confirmation therefore also covers which files failed and why.
        lines.append(candidate.id + u'|' +
                     (file.preview ? file.preview->fingerprint : file.errorCode.value_or(QString())));
        batch.preview.files.append({candidate.id, candidate.name, file.preview, file.errorCode});
        // Moves the texts out of the candidate, so it has to follow the uses of its id and name
        // above.
        file.candidate = std::move(candidate);
        batch.files.append(std::move(file));
    }
    // Lines are joined in list order, so the same files in another order make another fingerprint.
    batch.preview.fingerprint = batchSha256(lines.join(u'\n'));
    // Derived from the fingerprint alone, so preparing the same batch again with the same outcomes
    // gives the same id.
    batch.preview.batchId = batchSha256(QStringLiteral("cloud-batch|") + batch.preview.fingerprint).left(24);
    LegacyQdocCloudBatchPreview preview = batch.preview;
    prepared_ = std::move(batch);
    co_return preview;
}

QCoro::Task<LegacyQdocCloudBatchMigrationResult>
LegacyQdocCloudBatchMigrationCoordinator::importAfterExplicitConfirmation(QString fingerprint,
                                                                          QString batchId) {
    if (busy_) throw LegacyQdocCloudBatchMigrationException(QStringLiteral("cloud_batch_operation_pending"));
    const BatchRunFlag running(busy_);
    QCoro::Task<LegacyQdocCloudBatchMigrationResult> importing =
        importExclusive(std::move(fingerprint), std::move(batchId));
    LegacyQdocCloudBatchMigrationResult result = co_await std::move(importing);
    co_return result;
}

QCoro::Task<LegacyQdocCloudBatchMigrationResult> LegacyQdocCloudBatchMigrationCoordinator::importExclusive(
    QString fingerprint, QString batchId) {
    // A mismatch leaves the prepared batch in place, and the right confirmation still works
    // afterwards.
    if (!prepared_ || prepared_->preview.batchId != batchId ||
        prepared_->preview.fingerprint != fingerprint) {
        throw LegacyQdocCloudBatchMigrationException(
            QStringLiteral("cloud_batch_confirmation_does_not_match_preflight"));
    }
    // Dropped now: a confirmed batch is never imported twice, and its texts go as it ends.
    const QList<PreparedFile> files = std::move(prepared_->files);
    // Moving the list out does not empty the optional. Without this reset a second confirmation
    // would still match and run over whatever was left.
    prepared_.reset();
    LegacyQdocCloudBatchMigrationResult result;
    for (const PreparedFile& file : files) {
        // Starts as skipped and changes only when an import is tried. Each file yields one entry,
        // in batch order.
        LegacyQdocCloudBatchFileResult line{file.candidate.id, file.candidate.name,
                                            LegacyQdocCloudBatchFileResultStatus::skipped, std::nullopt};
        // A file is imported whole or not at all: 5 ready works and 1 blocked skip all 6. The code
        // is the one from the preview if that failed, else the one for blocked works.
        if (!file.preview || !file.coordinator || file.preview->blockedWorkCount != 0) {
            line.code = file.errorCode.value_or(QStringLiteral("cloud_file_plan_contains_blocked_works"));
            result.files.append(std::move(line));
            continue;
        }
        try {
            QCoro::Task<LegacyQdocCloudFileMigrationResult> importing =
                file.coordinator->importAfterExplicitConfirmation(file.preview->fingerprint,
                                                                  file.preview->previewId);
            const LegacyQdocCloudFileMigrationResult imported = co_await std::move(importing);
            // Trouble with the people does not make the file a failure; the works count as
            // imported and the code says what went wrong.
            if (imported.peopleWarningCode) {
                line.status = LegacyQdocCloudBatchFileResultStatus::importedWithPeopleWarning;
                line.code = imported.peopleWarningCode;
            } else {
                line.status = LegacyQdocCloudBatchFileResultStatus::imported;
            }
        } catch (const LegacyQdocCloudFileMigrationException& error) {
            // The loop goes on with the next file, and files imported before this one are not
            // undone here.
            line.status = LegacyQdocCloudBatchFileResultStatus::failed;
            line.code = error.code();
        } catch (...) {
            line.status = LegacyQdocCloudBatchFileResultStatus::failed;
            line.code = kBatchUnexpected;
        }
        result.files.append(std::move(line));
    }
    co_return result;
}

}  // namespace quillory::migration
