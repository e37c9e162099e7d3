#pragma once
// Writes the characters and relationship graphs of a legacy people plan into
// works a legacy work import created, exactly once per receipt key: every
// row and the receipt that names them go in one transaction. A later call
// with the same plan and work links verifies the receipt and writes nothing.
//
// A receipt none of whose rows still exists (their works were deleted) no
// longer blocks: the next import deletes it in its transaction and imports
// as if it were absent.

#include "features/migration/data/legacy_people_receipt.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::migration {

enum class LegacyPeopleMaterializationStatus { alreadyCompleted, materialized, nothingToMaterialize };

struct LegacyPeopleMaterializationResult {
    LegacyPeopleMaterializationStatus status = LegacyPeopleMaterializationStatus::materialized;
};

class LegacyPeopleMaterializer {
public:
    // LegacyArgumentError "receiptKey" for a blank or untrimmed key. The
    // clock outlives the materializer.
    LegacyPeopleMaterializer(std::shared_ptr<database::AppDatabase> db, const Clock& clock, QString receiptKey);

    QCoro::Task<LegacyPeopleMaterializationResult> materialize(LegacyPeopleImportPlan plan,
                                                               LegacyPeopleWorkLinks links);

    // "migration.legacy.ambrel.cloud-file.people." + the fingerprint;
    // LegacyArgumentError "planFingerprint" unless 64 lower-case hex digits.
    static QString legacyCloudFilePeopleReceiptKey(const QString& planFingerprint);

private:
    struct StoredReceipt {
        LegacyPeopleImportReceipt value;
        QString text;
    };

    QCoro::Task<std::optional<StoredReceipt>> readReceipt();
    // How many of each list's rows still exist, summed, and whether every one does.
    QCoro::Task<std::pair<qint64, bool>> presentRows(const LegacyPeopleRowIds& ids);
    QCoro::Task<void> assertTargetRowsAvailable(const LegacyPeopleRowIds& ids);
    QCoro::Task<void> assertTargetWorksExist(const LegacyPeopleWorkLinks& links);

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
    QString receiptKey_;
};

}  // namespace quillory::migration
