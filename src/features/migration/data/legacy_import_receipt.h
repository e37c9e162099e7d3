#pragma once
// The receipt of a completed legacy import: the one record that it happened,
// stored as an app setting under the materializer's receipt key. Written
// compact with its members in a fixed order; read back strictly.

#include "features/migration/data/legacy_import_files.h"
#include "features/migration/domain/legacy_json.h"

#include <QByteArray>
#include <QStringList>

namespace quillory::migration {

class LegacyImportMaterializationException : public LegacyCodeError {
public:
    static inline const QString kNoReadyWorks = QStringLiteral("legacy_import_no_ready_works");
    static inline const QString kDuplicateTargetWorkId = QStringLiteral("duplicate_target_work_id");
    static inline const QString kDuplicateTargetChapterId = QStringLiteral("duplicate_target_chapter_id");
    static inline const QString kReceiptInvalid = QStringLiteral("legacy_import_receipt_invalid");
    static inline const QString kDifferentImportCompleted = QStringLiteral("different_legacy_import_already_completed");
    static inline const QString kReceiptRowsMissing = QStringLiteral("legacy_import_receipt_rows_missing");
    static inline const QString kReceiptFilesMissingOrChanged =
        QStringLiteral("legacy_import_receipt_files_missing_or_changed");
    static inline const QString kTargetWorkIdCollision = QStringLiteral("target_work_id_collision");
    static inline const QString kTargetChapterIdCollision = QStringLiteral("target_chapter_id_collision");
    static inline const QString kCompletedConcurrently = QStringLiteral("legacy_import_completed_concurrently");
    static inline const QString kPublishedFileSetInvalid = QStringLiteral("published_chapter_file_set_invalid");
    static inline const QString kPublishedFileMissing = QStringLiteral("published_chapter_file_missing");
    static inline const QString kCommitAndRollbackFailed = QStringLiteral("database_commit_and_file_rollback_failed");
    // A replaced import whose works the author changed since: never deleted.
    static inline const QString kReplacedWorkChanged = QStringLiteral("legacy_import_replaced_work_changed");

    explicit LegacyImportMaterializationException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyImportMaterializationException"), std::move(code)) {}
};

struct LegacyImportReceipt {
    QString fingerprint;
    qint64 completedAtMillis = 0;
    QStringList workIds;
    // Read back with createdByPublish false.
    QList<LegacyPublishedChapterFile> files;
    // Per work id an object of texts: "legacyWorkId", then the preserved metadata.
    Json metadataByWorkId = Json::object();
    // The receipt key the import's people step commits under, recorded with
    // the works so a people step that never committed shows as pending.
    // Empty in receipts written before it was recorded: nothing is known.
    QString peopleReceiptKey = {};

    QByteArray toJson() const;
    // LegacyImportMaterializationException kReceiptInvalid for anything
    // that is not a receipt by its rules.
    static LegacyImportReceipt fromJson(QByteArrayView text);

    QStringList chapterIds() const;
};

// What the library already holds of a plan, for its preview.
struct LegacyImportPresence {
    // This key's import completed and its works are still there.
    bool completed = false;
    // Ready works of the plan whose ids the library already has.
    qint64 worksPresent = 0;
    // The completed import's people step never committed.
    bool peoplePending = false;
};

}  // namespace quillory::migration
