/*
 * Sorts a suggestion into its inbox kind from the payload JSON alone; the row's status and its
 * other columns play no part.
 */
#include "features/ai/application/ai_suggestion_review_kind.h"

#include "core/json.h"
#include "features/story/domain/ai_story_suggestion_modes.h"

namespace quillory::ai {

AiSuggestionReviewKind classifySuggestionForReview(const database::StorySuggestion& suggestion) {
    const std::optional<json::Json> parsed = json::parse(suggestion.payloadJson);
    const json::Json payload = parsed && parsed->is_object() ? *parsed : json::Json::object();
    const QString mode = json::readString(payload, "mode").value_or(QString());
    if (story::AiStorySuggestionModes::isReadOnlyAnalysis(mode)) {
        return AiSuggestionReviewKind::readOnlyNote;
    }
    // A foreshadowing block is held back only under this create mode; the same blockKind with
    // another mode is judged by that mode alone.
    if (mode == u"block_create" && json::readString(payload, "blockKind") == u"foreshadowing") {
        return AiSuggestionReviewKind::orphanFact;
    }
    if (mode == u"chapter_patch") {
        return AiSuggestionReviewKind::orphanFact;
    }
    return AiSuggestionReviewKind::adoptable;
}

}  // namespace quillory::ai
