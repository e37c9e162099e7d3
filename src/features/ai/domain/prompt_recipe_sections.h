#pragma once
// The sections of the user message that follow from an action's recipe: the
// output contract, the multi-candidate hint and the length constraint. Kept
// apart from the composer so their forms can be checked on any recipe.

#include "features/ai/domain/ai_function_type.h"

#include <QString>

namespace quillory::ai {

struct AiPromptRecipe;

// 【AI_OUTPUT_CONTRACT】 and its "- name: value" lines, the policy hint last.
QString formatRecipeContract(const AiPromptRecipe& recipe);
// 【MULTI_CANDIDATE_OUTPUT】 for a writing action other than nextHint whose
// recipe asks for two or more candidates; empty otherwise.
QString formatWritingOutputHint(AiFunctionType type, const AiPromptRecipe& recipe);
// 【输出长度（硬约束）】 for a writing action with a length rule; empty otherwise.
QString formatLengthConstraint(AiFunctionType type, const AiPromptRecipe& recipe);

}  // namespace quillory::ai
