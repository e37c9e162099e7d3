#pragma once
// What the legacy import's file store hands out and takes back: the chapter
// texts to write, the staged set, the published set and the journal that
// lets a later run settle a publish that a killed process left open.

#include "features/migration/domain/legacy_errors.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::migration {

class LegacyImportFileException : public LegacyCodeError {
public:
    static inline const QString kInvalidPlanFingerprint = QStringLiteral("invalid_plan_fingerprint");
    static inline const QString kInvalidTargetIdentifier = QStringLiteral("invalid_target_identifier");
    static inline const QString kDuplicateChapterTarget = QStringLiteral("duplicate_chapter_target");
    static inline const QString kStagedFileHashMismatch = QStringLiteral("staged_file_hash_mismatch");
    static inline const QString kInvalidStagingToken = QStringLiteral("invalid_staging_token");
    static inline const QString kCanonicalFileContentCollision = QStringLiteral("canonical_file_content_collision");
    static inline const QString kStagedFileMissingOrChanged = QStringLiteral("staged_file_missing_or_changed");
    static inline const QString kInvalidCompletedFilePath = QStringLiteral("invalid_completed_file_path");
    static inline const QString kCompletedFileMissingOrChanged = QStringLiteral("completed_file_missing_or_changed");

    explicit LegacyImportFileException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyImportFileException"), std::move(code)) {}
};

struct LegacyImportChapterFileDraft {
    QString workId;
    QString chapterId;
    QString markdown;
};

struct LegacyPreparedChapterFile {
    QString workId;
    QString chapterId;
    // SHA-256 of the Markdown's UTF-8, 64 lower-case hex digits.
    QString contentSha256;
    QString relativePath;

    friend bool operator==(const LegacyPreparedChapterFile&, const LegacyPreparedChapterFile&) = default;
};

struct LegacyPreparedImportFiles {
    QString fingerprint;
    QList<LegacyPreparedChapterFile> files;
    // The staging folder; publish and discardStage take it as a token.
    QString stagingDirectory;
};

struct LegacyPublishedChapterFile {
    QString workId;
    QString chapterId;
    QString contentSha256;
    QString relativePath;
    // Moved into place by this publish, rather than adopted or read back.
    bool createdByPublish = false;

    friend bool operator==(const LegacyPublishedChapterFile&, const LegacyPublishedChapterFile&) = default;
};

// A file of a replaced import that a publish moved aside to put a new text
// in its place.
struct LegacyMovedAsideFile {
    QString relativePath;
    QString contentSha256;

    friend bool operator==(const LegacyMovedAsideFile&, const LegacyMovedAsideFile&) = default;
};

struct LegacyPublishedImportFiles {
    QList<LegacyPublishedChapterFile> files;
    // Set by publish: the plan whose folder holds the journal and the moved copies.
    QString fingerprint = {};
    QList<LegacyMovedAsideFile> movedAside = {};
};

// What publish is told beyond the staged set: the receipt key it works for
// and, when it replaces a completed import, that import's verified files.
struct LegacyPublishIntent {
    QString receiptKey;
    // A file of these that the new import overwrites with other content is
    // moved aside; those the new import does not use are deleted after the commit.
    QList<LegacyPublishedChapterFile> replacedFiles = {};
};

// The record publish keeps in the plan's folder until the import is settled.
struct LegacyImportJournal {
    QString receiptKey;
    QString fingerprint;
    // Files this publish creates, with the digest they are created with.
    QList<LegacyMovedAsideFile> created;
    QList<LegacyMovedAsideFile> movedAside;
    // Files of the replaced import to delete once the new import has committed.
    QList<LegacyMovedAsideFile> deleteAfterCommit;
    // Identical files already in place that this import names as its own;
    // absent from a journal written before adoption was recorded.
    QList<LegacyMovedAsideFile> adopted = {};
};

// The files that committed records hold as their own, which settling a
// journal never removes: per relative path, the SHA-256 digests that
// receipts (and the adoptions of committed imports) name, and the content
// hashes of the chapter rows that read it. A text that only shares the path
// (an uncommitted replacement's new text) is not kept.
struct LegacyKeptFiles {
    QHash<QString, QSet<QString>> sha256ByPath;
    QHash<QString, QSet<QString>> contentHashByPath;
};

// What killed or cut-short imports left in the workspace's import folder:
// the journals of publishes, and the plan folders that hold no journal
// (a stage that never reached its publish).
struct LegacyImportLeftovers {
    std::vector<LegacyImportJournal> journals;
    QStringList stagedOnly;

    bool isEmpty() const { return journals.empty() && stagedOnly.isEmpty(); }
};

}  // namespace quillory::migration
