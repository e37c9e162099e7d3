#pragma once
// The receipt of a completed legacy people import, stored as an app setting
// under the people materializer's key: the plan's fingerprint, the work
// links it was written for and the ids of every row it wrote. Written
// compact with its members in a fixed order; read back strictly.

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_json.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

namespace quillory::migration {

class LegacyPeopleMaterializationException : public LegacyCodeError {
public:
    static inline const QString kWorkMappingInvalid = QStringLiteral("legacy_people_work_mapping_invalid");
    static inline const QString kTargetWorkMappingDuplicate = QStringLiteral("legacy_people_target_work_mapping_duplicate");
    static inline const QString kTargetIdDuplicate = QStringLiteral("legacy_people_target_id_duplicate");
    static inline const QString kReceiptInvalid = QStringLiteral("legacy_people_import_receipt_invalid");
    static inline const QString kDifferentImportCompleted =
        QStringLiteral("different_legacy_people_import_already_completed");
    static inline const QString kReceiptRowsMissing = QStringLiteral("legacy_people_import_receipt_rows_missing");
    static inline const QString kTargetIdCollision = QStringLiteral("legacy_people_target_id_collision");
    static inline const QString kTargetWorkMissing = QStringLiteral("legacy_people_target_work_missing");

    explicit LegacyPeopleMaterializationException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyPeopleMaterializationException"), std::move(code)) {}
};

// Legacy work id to the id of the work created for it.
using LegacyPeopleWorkLinks = QMap<QString, QString>;

// The ids of the rows a people import writes, each list in plan order.
struct LegacyPeopleRowIds {
    QStringList characterIds;
    QStringList graphIds;
    QStringList nodeIds;
    QStringList edgeIds;
    // The blocks behind the graph's protagonist and lane nodes.
    QStringList bondBlockIds;

    bool isEmpty() const;
    friend bool operator==(const LegacyPeopleRowIds&, const LegacyPeopleRowIds&) = default;
};

struct LegacyPeopleImportReceipt {
    QString fingerprint;
    LegacyPeopleWorkLinks workLinks;
    LegacyPeopleRowIds rows;

    QByteArray toJson() const;
    // LegacyPeopleMaterializationException kReceiptInvalid for anything that
    // is not a receipt by its rules.
    static LegacyPeopleImportReceipt fromJson(QByteArrayView text);
};

}  // namespace quillory::migration
