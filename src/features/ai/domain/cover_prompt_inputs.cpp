/*
 * Tells whether a cover prompt has enough story text and a named lead; a blank name counts as
 * none.
 */
#include "features/ai/domain/cover_prompt_inputs.h"

#include "core/text.h"

#include <algorithm>

namespace quillory::ai {

int CoverPromptInputs::storyCharCount() const {
    return std::max(wordCount, text::codePointCount(text::trimmed(intro)));
}

bool CoverPromptInputs::hasProtagonist() const { return !text::isBlank(protagonistName); }

}  // namespace quillory::ai
