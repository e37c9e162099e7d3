#pragma once
// The sections of the user message that follow from an action's recipe: the
// output contract, the multi-candidate hint and the length constraint. Kept
// apart from the composer so their forms can be checked on any recipe.

#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/writing_output_language.h"

#include <QString>

namespace quillory::ai {

struct AiPromptRecipe;

// The sections are written in the book's language; lengths are counted in its
// unit (the recipes' characters read as words for English).

// 【AI_OUTPUT_CONTRACT】 and its "- name: value" lines, the policy hint last.
QString formatRecipeContract(const AiPromptRecipe& recipe,
                             WritingOutputLanguage language = WritingOutputLanguage::chinese);
// 【MULTI_CANDIDATE_OUTPUT】 for a writing action other than nextHint whose
// recipe asks for two or more candidates; empty otherwise.
QString formatWritingOutputHint(AiFunctionType type, const AiPromptRecipe& recipe,
                                WritingOutputLanguage language = WritingOutputLanguage::chinese);
// 【输出长度（硬约束）】 for a writing action with a length rule; empty otherwise.
QString formatLengthConstraint(AiFunctionType type, const AiPromptRecipe& recipe,
                               WritingOutputLanguage language = WritingOutputLanguage::chinese);

}  // namespace quillory::ai
