// The story repository's rhythm tree ranges: how a work's rhythm beats follow
// its chapters as they are added, moved and numbered.

#include "features/story/data/story_repository.h"

#include "data/database/app_database.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/chapter_analysis_status_reader.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/chapter_content_location.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_range_sync.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_projection_store.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/chapter_insert_placement.h"
#include "features/story/domain/chapter_projection.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/work_tags.h"
#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/text.h"
#include "features/story/data/story_sql.h"
#include "core/uuid_text.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace quillory::story {

namespace {

using database::sqlArgs;
using database::StoryGraph;
using database::Transaction;

}  // namespace

// Picks the oldest rhythm_tree graph of the work, so a work that has gained a second one keeps
// using the first. An empty result is an ordinary answer, which followRhythmTree takes to mean
// that there are no ranges to keep up.
QCoro::Task<std::optional<StoryGraph>> StoryRepository::findRhythmGraph(QString workId, Transaction* tx) {
    co_return co_await db_->selectFirst<StoryGraph>(
        QStringLiteral("WHERE work_id = ? AND kind = ? ORDER BY created_at ASC LIMIT 1"),
        sqlArgs(workId, QStringLiteral("rhythm_tree")), tx);
}

// Differs from the append variant only in the follow-up it names. Both share followRhythmTree, so
// the graph lookup, the missing-sync error and the transaction are the same for either.
QCoro::Task<void> StoryRepository::syncRhythmRangeAfterChapterInsert(int storageNumber, QString workId,
                                                                    Transaction* outer) {
    co_await followRhythmTree(storageNumber, std::move(workId), RhythmRangeFollowUp::Insert, outer);
}

// For a chapter placed after the existing ones. The Append value leads to afterChapterAppend on
// the sync object, where an insert leads to afterChapterInsert.
QCoro::Task<void> StoryRepository::syncRhythmRangeAfterChapterAppend(int storageNumber, QString workId,
                                                                    Transaction* outer) {
    co_await followRhythmTree(storageNumber, std::move(workId), RhythmRangeFollowUp::Append, outer);
}

// Finds the work's rhythm graph and hands it to the sync object inside one transaction, so the
// graph that was found and the range changes made to it belong together. A throw from either step
// leaves through db_->transaction to the caller.
QCoro::Task<void> StoryRepository::followRhythmTree(int storageNumber, QString workId, RhythmRangeFollowUp followUp,
                                                    Transaction* outer) {
    // Captures by reference, which holds because this coroutine awaits the transaction below and
    // so keeps workId, followUp and storageNumber alive until the body has finished.
    auto sync = [&](Transaction& tx) -> QCoro::Task<void> {
        std::optional<StoryGraph> graph = co_await findRhythmGraph(workId, &tx);
        if (!graph) {
            co_return;
        }
        // Tested only once a graph is known to exist: a work without a rhythm tree can add
        // chapters with no sync object set, while a work with one fails here instead of keeping
        // ranges that no longer match its chapters.
        if (!rhythm_) {
            throw RhythmRangeSyncUnavailableError(workId, graph->id);
        }
        // The graph is moved into whichever call is chosen, so it must not be read after this
        // statement. The error above still needed its id.
        QCoro::Task<void> follow = followUp == RhythmRangeFollowUp::Insert
                                       ? rhythm_->afterChapterInsert(std::move(*graph), storageNumber, tx)
                                       : rhythm_->afterChapterAppend(std::move(*graph), storageNumber, tx);
        co_await follow;
    };
    co_await db_->transaction(sync, outer);
}

// orderedBlockIds carries the new order of the siblings under parentBlockId. The work is done by
// rhythmRanges_, and tx is passed through unchanged.
QCoro::Task<void> StoryRepository::reorderRhythmSiblings(QString graphId, QStringList orderedBlockIds,
                                                         QString parentBlockId, Transaction* tx) {
    co_await rhythmRanges_->reorderSiblings(std::move(graphId), std::move(orderedBlockIds),
                                            std::move(parentBlockId), tx);
}

QCoro::Task<void> StoryRepository::rebalanceRhythmBeatChapterRange(QString beatBlockId, int startChapter,
                                                                   int endChapter, Transaction* tx) {
    co_await rhythmRanges_->rebalanceBeat(std::move(beatBlockId), startChapter, endChapter, tx);
}

QCoro::Task<int> StoryRepository::reconcileRhythmRanges(QString workId, Transaction* tx) {
    co_return co_await rhythmRanges_->reconcile(std::move(workId), tx);
}

// previewRhythmSummaryImpact uses this list to place chapters under beats by their storageNumber,
// so it passes its own transaction to read the chapters at the same moment as the tree.
QCoro::Task<std::vector<RhythmRangeChapter>> StoryRepository::listBodyChapterSlots(QString workId, Transaction* tx) {
    co_return co_await rhythmRanges_->listChapterSlots(std::move(workId), tx);
}

QCoro::Task<QString> StoryRepository::loadOutlineBookSummary(QString workId, Transaction* tx) {
    co_return co_await rhythmRanges_->loadOutlineBookSummary(std::move(workId), tx);
}

// An empty result means that no range came out of the block's payload, so callers must test it
// before reading startChapter or endChapter.
std::optional<RhythmTreeChapterRange> StoryRepository::rangeFromBlockPayload(const database::StoryBlock& block) {
    return RhythmRangeMaintenance::rangeFromBlockPayload(block);
}

bool StoryRepository::blockContainsChapterNumber(const database::StoryBlock& block, int chapterNumber) {
    return RhythmRangeMaintenance::blockContainsChapterNumber(block, chapterNumber);
}

std::vector<RhythmTreeChapterRange> StoryRepository::allocateChapterRanges(int firstChapter, int chapterCount,
                                                                           const std::vector<int>& weights) {
    return allocateRhythmChapterRanges(firstChapter, chapterCount, weights);
}

}  // namespace quillory::story
