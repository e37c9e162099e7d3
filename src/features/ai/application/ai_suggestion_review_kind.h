#pragma once
// How the AI inbox offers a suggestion: to adopt, only to dismiss (a fact
// that has nothing to attach to, or a writing result the editor already
// took in), or as a note to read.

#include "data/database/tables.h"

namespace quillory::ai {

enum class AiSuggestionReviewKind { adoptable, orphanFact, readOnlyNote };

// By the payload's "mode" (and "blockKind"); a payload that is not a JSON
// object reads as empty and gives adoptable.
AiSuggestionReviewKind classifySuggestionForReview(const database::StorySuggestion& suggestion);

}  // namespace quillory::ai
