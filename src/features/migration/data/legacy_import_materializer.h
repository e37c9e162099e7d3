#pragma once
// Writes the ready works of a legacy import plan into the story tables and
// the chapter files exactly once per receipt key. The chapter files are
// staged and published first; one transaction then writes the works,
// chapters, ideas and rhythm outlines with the receipt that names them.
// When that transaction fails, the published files are rolled back. A
// later call with the same plan verifies the receipt and writes nothing.
//
// Every operation first settles what killed processes left of earlier
// imports of any plan and key (see LegacyImportLeftoverSettler), holding
// the workspace turn until it is done.
//
// A replacement is one unit: the new files are published beside the old
// ones (an old file that a new text takes the place of is moved aside), one
// transaction swaps the rows and the receipt, and only after its commit are
// the old files that nothing names any more deleted. Any failure before the
// commit leaves the old import verifying as before. A work the author
// changed after its import is never replaced.
//
// A receipt none of whose works and chapters still exists (the author
// deleted them all) no longer blocks: the next import deletes it in its
// transaction and imports as if it were absent.

#include "features/migration/data/legacy_import_leftover_settler.h"
#include "features/migration/data/legacy_import_receipt.h"
#include "features/migration/domain/legacy_import_preflight_planner.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::migration {

class LegacyImportFileStoreIo;

enum class LegacyImportMaterializationStatus { alreadyCompleted, materialized };

struct LegacyImportMaterializationResult {
    LegacyImportMaterializationStatus status = LegacyImportMaterializationStatus::materialized;
};

// Legacy work id to new work id.
using LegacyCompletedWorkMapping = QMap<QString, QString>;

class LegacyImportMaterializer {
public:
    static inline const QString kLocalReceiptKey = QStringLiteral("migration.legacy.ambrel.v1");
    static inline const QString kLocalPeopleReceiptKey = QStringLiteral("migration.legacy.ambrel.v1.people");
    static inline const QString kCloudFileWorkReceiptPrefix = QStringLiteral("migration.legacy.ambrel.cloud-file.work.");

    // LegacyArgumentError "receiptKey" for a blank or untrimmed key. The
    // clock outlives the materializer.
    LegacyImportMaterializer(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<LegacyImportFileStoreIo> files,
                             const Clock& clock, QString receiptKey);

    // `peopleReceiptKey`, when given, is recorded in the receipt: until a row
    // under it exists, the import's people step shows as pending.
    QCoro::Task<LegacyImportMaterializationResult> materialize(LegacyImportPlan plan, QString peopleReceiptKey = {});
    QCoro::Task<LegacyImportMaterializationResult> replaceCompletedImport(LegacyImportPlan plan);
    // Nothing without a receipt, or for a stale one.
    QCoro::Task<std::optional<LegacyCompletedWorkMapping>> readCompletedWorkMapping();

    // Read only; an unreadable receipt counts as no completed import.
    QCoro::Task<LegacyImportPresence> presenceOf(LegacyImportPlan plan);
    // Completed imports, of any key, whose works are there but whose people step is pending.
    static QCoro::Task<qint64> pendingPeopleImportCount(std::shared_ptr<database::AppDatabase> db);

    // "migration.legacy.ambrel.cloud-file.work." + the fingerprint;
    // LegacyArgumentError "planFingerprint" unless 64 lower-case hex digits.
    static QString legacyCloudFileWorkReceiptKey(const QString& planFingerprint);

    const QString& receiptKey() const { return receiptKey_; }

private:
    struct Receipt;
    // The content hash and word count of a chapter text, made off the event loop.
    struct ChapterMeasure;
    // The rows an import inserts, table by table.
    struct ImportRows;

    QCoro::Task<std::optional<Receipt>> readReceipt(database::Transaction* tx);
    // Counts of the receipt's works and chapters that still exist.
    QCoro::Task<std::pair<qint64, qint64>> presentRows(const LegacyImportReceipt& receipt, database::Transaction* tx);
    QCoro::Task<void> verifyReceipt(const LegacyImportReceipt& receipt);
    QCoro::Task<void> assertTargetIdsAvailable(const LegacyImportPlan& plan, database::Transaction* tx);
    QCoro::Task<bool> changedSinceImport(const LegacyImportReceipt& receipt);
    // Stages, publishes and commits; the old receipt's files when it replaces one.
    QCoro::Task<LegacyImportMaterializationResult> importPlan(LegacyImportPlan plan, std::optional<Receipt> replaced,
                                                              std::optional<Receipt> stale, QString peopleReceiptKey);
    // Pure: runs on the pool. kPublishedFileSetInvalid or kPublishedFileMissing when the files do not fit the
    // plan.
    static ImportRows importRows(const LegacyImportPlan& plan, const LegacyPublishedImportFiles& published,
                                 const QHash<QString, ChapterMeasure>& measures, qint64 completedAt,
                                 const QStringList& haveRhythm);
    QCoro::Task<void> insertPlan(const LegacyImportPlan& plan, const LegacyPublishedImportFiles& published,
                                 const QHash<QString, ChapterMeasure>& measures, qint64 completedAt,
                                 database::Transaction& tx);
    QCoro::Task<void> deleteImportRows(const QStringList& workIds, database::Transaction& tx);

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<LegacyImportFileStoreIo> files_;
    const Clock& clock_;
    QString receiptKey_;
    LegacyImportLeftoverSettler settler_;
};

}  // namespace quillory::migration
