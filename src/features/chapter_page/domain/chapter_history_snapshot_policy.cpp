/*
 * Decides from hashes, times and word counts passed in by the caller, keeping no record of past
 * snapshots itself.
 */
#include "features/chapter_page/domain/chapter_history_snapshot_policy.h"

#include "core/text.h"

#include <cstdlib>

namespace quillory::chapter_page {

bool ChapterHistorySnapshotPolicy::shouldPersist(const QString& contentHash, qint64 wordCount, bool force,
                                                 qint64 lastSnapshotAtMs, const QString& lastSnapshotHash,
                                                 qint64 lastWordCount, qint64 nowMs) const {
    // Tested before force, so forcing cannot store blank or unchanged content.
    if (text::isBlank(contentHash) || contentHash == lastSnapshotHash) return false;
    if (force || text::isBlank(lastSnapshotHash) || lastSnapshotAtMs <= 0) return true;
    // With the defaults, 11 minutes and 99 words is refused; 150 words deleted counts like 150
    // added.
    return nowMs - lastSnapshotAtMs >= minIntervalMs_ && std::llabs(wordCount - lastWordCount) >= minWordDelta_;
}

}  // namespace quillory::chapter_page
