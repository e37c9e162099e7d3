#pragma once
// The parts of a legacy work import plan: the chapter and idea plans a
// work's topic tree yields, the issues found on the way and the counters
// that prove every legacy topic is accounted for.

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::migration {

enum class LegacyImportWorkStatus { ready, blocked };
enum class LegacyImportIssueSeverity { blocking, warning };
enum class LegacyImportTargetGenre { longNovel, ebook };
enum class LegacyImportTargetChapterKind { chapter, preface, appendix };

QString legacyWorkStatusName(LegacyImportWorkStatus status);
QString legacyIssueSeverityName(LegacyImportIssueSeverity severity);
// "long-novel", "ebook": the library's work genre values.
QString legacyGenreStorageValue(LegacyImportTargetGenre genre);
// "chapter", "preface", "appendix".
QString legacyChapterKindStorageValue(LegacyImportTargetChapterKind kind);

class LegacyImportPreflightException : public LegacySentenceError {
public:
    explicit LegacyImportPreflightException(QString message)
        : LegacySentenceError(QStringLiteral("LegacyImportPreflightException"), QStringLiteral("legacy_import_preflight"),
                              std::move(message)) {}
};

struct LegacyImportIssue {
    QString code;
    LegacyImportIssueSeverity severity = LegacyImportIssueSeverity::warning;
    QString store;
    QString legacyId;
    std::optional<QString> legacyWorkId;

    // {"code", "severity", "store", "legacyId"} and "legacyWorkId" when present.
    Json toJson() const;
    friend bool operator==(const LegacyImportIssue&, const LegacyImportIssue&) = default;
};

struct LegacyImportConservation {
    qint64 sourceWorkCount = 0;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 sourceTopicCount = 0;
    qint64 mappedTopicCount = 0;
    qint64 auxiliaryTopicCount = 0;
    qint64 orphanTopicCount = 0;
    qint64 blockedTopicCount = 0;

    bool balances() const;
    Json toJson() const;
    friend bool operator==(const LegacyImportConservation&, const LegacyImportConservation&) = default;
};

struct LegacyChapterImportPlan {
    QString targetChapterId;
    QStringList sourceTopicIds;
    LegacyImportTargetChapterKind kind = LegacyImportTargetChapterKind::chapter;
    QString title;
    QString summary;
    QString markdown;
    qint64 sortOrder = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<QString> legacyVolumeTitle;
    std::optional<QString> legacyVolumeSummary;

    friend bool operator==(const LegacyChapterImportPlan&, const LegacyChapterImportPlan&) = default;
};

struct LegacyIdeaImportPlan {
    QString targetBlockId;
    QString sourceTopicId;
    QString title;
    QString summary;
    QString content;
    qint64 sortOrder = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const LegacyIdeaImportPlan&, const LegacyIdeaImportPlan&) = default;
};

}  // namespace quillory::migration
