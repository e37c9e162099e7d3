#pragma once
// Folding an AI foreshadowing suggestion into a block payload. Keys the merge
// does not touch are kept; a plant or payoff anchor is filled from the
// suggestion's evidence only where the payload has no valid one.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace quillory::story {

// evidence: the suggestion's evidence object ("sourceId", "startOffset",
// "endOffset", "excerptSummary"); existingPayload: empty for a new block;
// fallbackChapterId: the suggestion's chapter. A wrongly typed value fails
// with StoryPayloadTypeError.
nlohmann::ordered_json mergeForeshadowingSuggestionPayload(const nlohmann::ordered_json& evidence,
                                                           const nlohmann::ordered_json& existingPayload,
                                                           const std::optional<QString>& fallbackChapterId,
                                                           const nlohmann::ordered_json& suggestionPayload);

}  // namespace quillory::story
