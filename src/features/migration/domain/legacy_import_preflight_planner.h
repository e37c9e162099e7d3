#pragma once
// Plans the import of a payload's legacy works before anything is written:
// per work ready or blocked, with its chapters, ideas and auxiliary topics,
// the issues found, counters that prove every topic is accounted for, and a
// fingerprint that names the plan. Pure and deterministic.

#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_import_plan_parts.h"

#include <QList>

namespace quillory::migration {

struct LegacyWorkPreservedMetadata {
    QString shortSummary;
    QString note;
    QString tag;
    QString templateName;
    QString sourceStatus;
    QString sourceBookType;
    QString coverReference;

    Json toJson() const;
    friend bool operator==(const LegacyWorkPreservedMetadata&, const LegacyWorkPreservedMetadata&) = default;
};

struct LegacyWorkImportPlan {
    QString legacyWorkId;
    QString targetWorkId;
    LegacyImportWorkStatus status = LegacyImportWorkStatus::ready;
    std::optional<LegacyImportTargetGenre> genre;
    QString title;
    QString author;
    QString summary;
    LegacyWorkPreservedMetadata preservedMetadata;
    QList<LegacyChapterImportPlan> chapters;
    QList<LegacyIdeaImportPlan> ideas;
    QStringList auxiliaryTopicIds;
    qint64 sourceTopicCount = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    QList<LegacyImportIssue> issues;

    // The work's part of the plan's fingerprint document.
    Json fingerprintJson() const;
    friend bool operator==(const LegacyWorkImportPlan&, const LegacyWorkImportPlan&) = default;
};

class LegacyImportPlan {
public:
    // Throws LegacyImportPreflightException when the counters do not balance.
    LegacyImportPlan(QList<LegacyWorkImportPlan> works, QList<LegacyImportIssue> issues,
                     LegacyImportConservation conservation, QString fingerprint);

    const QList<LegacyWorkImportPlan>& works() const { return works_; }
    const QList<LegacyImportIssue>& issues() const { return issues_; }
    const LegacyImportConservation& conservation() const { return conservation_; }
    const QString& fingerprint() const { return fingerprint_; }

    friend bool operator==(const LegacyImportPlan&, const LegacyImportPlan&) = default;

private:
    QList<LegacyWorkImportPlan> works_;
    QList<LegacyImportIssue> issues_;
    LegacyImportConservation conservation_;
    QString fingerprint_;
};

class LegacyImportPreflightPlanner {
public:
    // Throws LegacyImportPreflightException, or LegacyBackupContractException
    // for a malformed source record in the payload.
    LegacyImportPlan build(const Json& payload, const LegacyBackupSource& source) const;
};

}  // namespace quillory::migration
