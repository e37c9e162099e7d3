#pragma once
// The "relationship_review" suggestion mode: a relationship turning point
// found by chapter analysis goes onto the lane of its character in the
// work's one bond graph (the lane made when missing), as a new event of the
// chapter or as the rewrite of the event the analysis targeted. It refuses
// whenever the graph no longer matches what the analysis saw, and acts only
// on lanes and events of that graph and characters of the suggestion's work.

#include "features/story/data/suggestion_apply_mode.h"

namespace quillory::story {

class StoryRepository;

class BondSuggestionModes {
public:
    explicit BondSuggestionModes(StoryRepository& repository);

    SuggestionApplyModes modes();

private:
    QCoro::Task<void> applyRelationshipReviewSuggestion(const SuggestionApplyContext& context);

    StoryRepository& repository_;
};

}  // namespace quillory::story
