#pragma once
// The suggestion modes that add world entries found by chapter analysis:
// "faction_create" (a faction, with its region found by name or created)
// and "power_stage_create" (a growth stage with a power value derived when
// none is proposed, after which the ladder is renumbered by value). An entry
// of the same name already there makes the mode succeed without writing.

#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/suggestion_apply_mode.h"

namespace quillory::story {

class StoryRepository;

class WorldSuggestionModes {
public:
    explicit WorldSuggestionModes(StoryRepository& repository);

    SuggestionApplyModes modes();

private:
    QCoro::Task<void> applyFactionSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyPowerStageSuggestion(const SuggestionApplyContext& context);
    // The work's world graph, seeded when missing, with its nodes and edges.
    QCoro::Task<StoryGraphBundle> worldBundle(QString workId, database::Transaction& tx);

    StoryRepository& repository_;
};

}  // namespace quillory::story
