#pragma once
// The suggestion modes that create and change story blocks and graph nodes:
// "block_create", "character_block_create", "block_update",
// "character_block_update", "block_patch" and "graph_patch". Blocks they
// write get the source type "accepted_suggestion"; a new world rule also
// gets a node in the work's world graph, and an updated block's summary and
// title reach the nodes it backs. Every block, node and graph named by the
// row or the payload must belong to the suggestion's work.

#include "features/story/data/suggestion_apply_mode.h"

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class StoryRepository;

class BlockSuggestionModes {
public:
    BlockSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository, const Clock& clock);

    SuggestionApplyModes modes();

private:
    QCoro::Task<void> applyBlockCreateSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyCharacterBlockCreateSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyBlockUpdateSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyCharacterBlockUpdateSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyBlockSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyGraphSuggestion(const SuggestionApplyContext& context);
    // Fails unless the suggestion targets a character and persists one.
    static void ensureCharacterSuggestionShape(const SuggestionApplyContext& context);
    // The checks of a book-curation update against the block it targets.
    QCoro::Task<void> checkBookCurationEvidence(const SuggestionApplyContext& context,
                                                const database::StoryBlock& block);
    QCoro::Task<void> addWorldRuleNode(const database::StoryBlock& block, database::Transaction& tx);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
    const Clock& clock_;
};

}  // namespace quillory::story
