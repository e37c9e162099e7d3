#pragma once
// Foreshadowing entries as story blocks of kind "foreshadowing" (see
// foreshadowing_entry.h): listing them, creating one from a draft unless the
// same thread is already planted at the same place, and saving an entry into
// its block. Every call may join a caller's transaction.

#include "data/database/tables.h"
#include "features/story/domain/foreshadowing_entry.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryBlockStore;

class ForeshadowingStore {
public:
    ForeshadowingStore(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<StoryBlockStore> blocks);

    // Newest creation first.
    QCoro::Task<std::vector<database::StoryBlock>> listForeshadowingBlocks(
        QString workId, database::Transaction* tx = nullptr);
    // The same blocks read as entries; a payload that is not a JSON object,
    // or not JSON at all, gives an entry without anchors.
    QCoro::Task<std::vector<ForeshadowingEntry>> listForeshadowingEntries(QString workId,
                                                                         database::Transaction* tx = nullptr);
    // The work's block with the same description planted at the same chapter
    // and start offset, or a new one; the look-up and the creation are one
    // transaction, so two equal drafts make one block. A blank description:
    // StateError; a listed payload that is not JSON: StoryJsonFormatError.
    QCoro::Task<database::StoryBlock> createForeshadowingBlock(ForeshadowingDraft draft,
                                                               database::Transaction* tx = nullptr);
    // Every draft not yet planted, created in one transaction (one disk sync
    // for a long import); each is checked against the blocks before it, so
    // equal drafts make one block. Returns how many were created. Errors as
    // for one creation; a failure creates none.
    QCoro::Task<int> createMissingForeshadowingBlocks(QString workId, std::vector<ForeshadowingDraft> drafts);
    // Rewrites the block's payload, title and summary from the entry and
    // raises its revision. A missing block: database::RowNotFoundError.
    QCoro::Task<void> saveForeshadowingEntry(ForeshadowingEntry entry, database::Transaction* tx = nullptr);

private:
    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<StoryBlockStore> blocks_;
};

}  // namespace quillory::story
