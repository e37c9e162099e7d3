#pragma once
// What moves a work's rhythm tree ranges when a chapter is added: the story
// repository finds the work's rhythm tree and, only when there is one, hands
// it here with the new chapter's storage number (sort order + 1) inside the
// transaction that stores the chapter, so both stand or fall together.
// RhythmRangeMaintenance implements it.

#include "core/app_error.h"

#include <QCoroTask>

namespace quillory::database {
struct StoryGraph;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class RhythmRangeSync {
public:
    virtual ~RhythmRangeSync() = default;

    // The chapter went in before existing chapters, which moved up by one.
    virtual QCoro::Task<void> afterChapterInsert(database::StoryGraph rhythmTree, int storageNumber,
                                                 database::Transaction& tx) = 0;
    // The chapter went in after all others.
    virtual QCoro::Task<void> afterChapterAppend(database::StoryGraph rhythmTree, int storageNumber,
                                                 database::Transaction& tx) = 0;
};

// A work has a rhythm tree but the repository was made without a range sync,
// so the tree's chapter ranges could not follow the new chapter. The chapter
// itself is stored.
class RhythmRangeSyncUnavailableError : public AppError {
public:
    RhythmRangeSyncUnavailableError(const QString& workId, const QString& graphId);
};

}  // namespace quillory::story
