#pragma once
// Turns the topic tree of one legacy work that passed the preflight's checks
// into the new work's chapter and idea plans: volumes become the volume
// title and summary of the chapters cut inside them, sections chapters,
// scenes their content, primers the one preface and sections with an
// appendix title the one appendix.

#include "features/migration/domain/legacy_backup_source.h"
#include "features/migration/domain/legacy_import_identity.h"
#include "features/migration/domain/legacy_import_plan_parts.h"

#include <QList>

#include <vector>

namespace quillory::migration {

struct LegacyTopicMappingResult {
    QList<LegacyChapterImportPlan> chapters;
    QList<LegacyIdeaImportPlan> ideas;
    // Sorted ascending in UTF-16 code units.
    QStringList auxiliaryTopicIds;
    qint64 mappedTopicCount = 0;
};

// The work has one root, unique topic ids, parents inside the work and no
// cycle. Appends the mapping's warnings to issues.
LegacyTopicMappingResult mapLegacyTopicTree(QList<LegacyImportIssue>& issues, const QString& workId,
                                            const LegacyPortableRecord& root, const LegacyBackupSource& source,
                                            const std::vector<LegacyPortableRecord>& topics);

// A data text: a non-empty JSON string as it is, else the empty text.
QString legacyDataText(const Json& data, const char* key);
// A data time: a JSON integer of at least 0 within 64 bits, else 0.
qint64 legacyDataTime(const Json& data, const char* key);

}  // namespace quillory::migration
