/*
 * Builds the error text for a rhythm tree left behind by a new chapter; arg(graphId, workId) fills
 * both places in one pass, so a percent sign inside an id stays as it is.
 */
#include "features/story/data/rhythm_range_sync.h"

namespace quillory::story {

RhythmRangeSyncUnavailableError::RhythmRangeSyncUnavailableError(const QString& workId, const QString& graphId)
    : AppError(QStringLiteral("rhythm_range_sync_unavailable"),
               QStringLiteral("The chapter ranges of rhythm tree %1 of work %2 were not updated: "
                              "no rhythm range sync is available.")
                   .arg(graphId, workId)) {}

}  // namespace quillory::story
