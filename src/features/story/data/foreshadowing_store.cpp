/*
 * Keeps foreshadowing threads as story blocks of one kind and turns them into entries and back.
 * Creation goes through a planning function that compares a draft with the blocks already listed
 * and either names an existing one or supplies the contents of a new one. The single and the bulk
 * creation both read the list and write inside one transaction, so the comparison holds until the
 * write. Reading entries tolerates a broken payload, while planning a creation lets the decoding
 * error through.
 */
#include "features/story/data/foreshadowing_store.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/foreshadowing_creation.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::Transaction;

// Used when the plan found no existing block. The block is attached to the work and not to a
// chapter: chapterId stays empty, and the entry's own data travels in the payload.
StoryBlockDraft blockDraftFor(const ForeshadowingCreation& plan) {
    return StoryBlockDraft{.workId = plan.entry.workId,
                           .chapterId = std::nullopt,
                           .kind = kForeshadowingBlockKind.toString(),
                           .title = plan.entry.title,
                           .summary = plan.entry.summary,
                           .payload = plan.entry.toPayload(),
                           .sourceType = kForeshadowingBlockSourceType.toString(),
                           .sourceRefs = plan.sourceRefs,
                           .sourceHash = std::nullopt};
}

}  // namespace

ForeshadowingStore::ForeshadowingStore(std::shared_ptr<database::AppDatabase> db,
                                       std::shared_ptr<StoryBlockStore> blocks)
    : db_(std::move(db)), blocks_(std::move(blocks)) {}

QCoro::Task<std::vector<StoryBlock>> ForeshadowingStore::listForeshadowingBlocks(QString workId,
                                                                                 Transaction* tx) {
    // rowid breaks ties of one millisecond in creation order.
    co_return co_await db_->selectRows<StoryBlock>(
        QStringLiteral("WHERE work_id = ? AND kind = ? ORDER BY created_at DESC, rowid DESC"),
        sqlArgs(workId, kForeshadowingBlockKind.toString()), tx);
}

// Gives one entry per block, in the order of the block listing.
QCoro::Task<std::vector<ForeshadowingEntry>> ForeshadowingStore::listForeshadowingEntries(QString workId,
                                                                                          Transaction* tx) {
    QCoro::Task<std::vector<StoryBlock>> listing = listForeshadowingBlocks(std::move(workId), tx);
    const std::vector<StoryBlock> blocks = co_await listing;
    std::vector<ForeshadowingEntry> entries;
    entries.reserve(blocks.size());
    for (const StoryBlock& block : blocks) {
        // Starts as an empty object and is replaced just when decoding succeeds, so after a format
        // error fromBlock still receives an object. The try block covers a single block, which
        // lets the loop carry on with the next one; other kinds of exception still end the
        // listing.
        json::Json payload = json::Json::object();
        try {
            payload = decodeStoredObject(block.payloadJson);
        } catch (const StoryJsonFormatError&) {
            // One broken payload leaves its thread without anchors, not the list empty.
        }
        entries.push_back(ForeshadowingEntry::fromBlock(toRecord(block), payload));
    }
    co_return entries;
}

QCoro::Task<StoryBlock> ForeshadowingStore::createForeshadowingBlock(ForeshadowingDraft draft,
                                                                     Transaction* outer) {
    database::AppDatabase& db = *db_;
    auto create = [&](Transaction& tx) -> QCoro::Task<StoryBlock> {
        const std::vector<StoryBlock> blocks = co_await listForeshadowingBlocks(draft.workId, &tx);
        const ForeshadowingCreation plan =
            planForeshadowingCreation(draft, toRecords(blocks), &decodeStoredObject);
        // A match means nothing is written: the stored block is converted back to its row type and
        // returned, so the caller can't tell from the result whether it was created now.
        if (plan.existing) {
            StoryBlock existing = toRow(*plan.existing);
            co_return existing;
        }
        co_return co_await blocks_->createBlock(blockDraftFor(plan), &tx);
    };
    co_return co_await db.transaction(create, outer);
}

QCoro::Task<int> ForeshadowingStore::createMissingForeshadowingBlocks(QString workId,
                                                                      std::vector<ForeshadowingDraft> drafts) {
    // Returns before a transaction is opened or the work's blocks are read.
    if (drafts.empty()) co_return 0;
    auto create = [&](Transaction& tx) -> QCoro::Task<int> {
        // The blocks are read once for the whole batch; after that this list is kept up to date in
        // memory.
        std::vector<StoryBlockRecord> records = toRecords(co_await listForeshadowingBlocks(workId, &tx));
        int created = 0;
        for (const ForeshadowingDraft& draft : drafts) {
            const ForeshadowingCreation plan = planForeshadowingCreation(draft, records, &decodeStoredObject);
            if (plan.existing) continue;
            const StoryBlock block = co_await blocks_->createBlock(blockDraftFor(plan), &tx);
            // Makes the new block visible to the drafts that follow; it goes to the front because
            // the listing is newest first. For drafts X, X, Y with none planted, the first X is
            // created and added here, the second X matches it and is skipped, and Y is created, so
            // the result is 2.
            records.insert(records.begin(), toRecord(block));
            ++created;
        }
        co_return created;
    };
    co_return co_await db_->transaction(create);
}

// The entry's id selects the block, so it must come from a stored entry. The payload is built from
// the entry alone, without reading the stored one first.
QCoro::Task<void> ForeshadowingStore::saveForeshadowingEntry(ForeshadowingEntry entry, Transaction* tx) {
    json::Json payload = entry.toPayload();
    std::optional<QString> title(entry.title);
    std::optional<QString> summary(entry.summary);
    co_await blocks_->updateBlock(entry.id, std::move(payload), std::move(title), std::move(summary),
                                  std::nullopt, tx);
}

}  // namespace quillory::story
