#pragma once
// What a legacy import carries over, set against the payload itself: per
// planned work the words of its legacy topics and of its planned chapters,
// its legacy and planned characters and lines, and what blocks it. Shown in
// the previews before the user confirms; it changes nothing.

#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "features/migration/domain/legacy_people_preflight_planner.h"

namespace quillory::migration {

struct LegacyQdocMigrationChapterAudit {
    QString title;
    qint64 topicCount = 0;
    qint64 sourceWords = 0;
    qint64 targetWords = 0;

    friend bool operator==(const LegacyQdocMigrationChapterAudit&, const LegacyQdocMigrationChapterAudit&) = default;
};

struct LegacyQdocMigrationWorkAudit {
    QString title;
    qint64 sourceWords = 0;
    qint64 targetWords = 0;
    qint64 legacyActorCount = 0;
    qint64 importedCharacterCount = 0;
    qint64 legacyLineCount = 0;
    qint64 importedRelationshipCount = 0;
    QList<LegacyQdocMigrationChapterAudit> chapters;
    bool ready = false;
    QStringList blockingIssueCodes;

    friend bool operator==(const LegacyQdocMigrationWorkAudit&, const LegacyQdocMigrationWorkAudit&) = default;
};

// One audit per work of the work plan, in its order; empty when the
// payload's "stores" is not an object.
QList<LegacyQdocMigrationWorkAudit> auditLegacyQdocMigration(const Json& payload, const LegacyPeopleImportPlan& people,
                                                             const LegacyImportPlan& works);

}  // namespace quillory::migration
