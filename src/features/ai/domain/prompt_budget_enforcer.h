#pragma once
// The prompt-level budget check: composes the real messages and drops
// optional blocks, lowest priority first, until the whole prompt fits the
// token budget, at most 12 of them. Stateless; never fails.

#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/prompt_composer.h"

#include <vector>

namespace quillory::ai {

struct PromptBudgetResult {
    // The blocks kept, in their given order.
    std::vector<ContextBlock> blocks;
    // estimateTokens of the composed messages with the kept blocks, each
    // message rounded up on its own.
    int measuredTokens = 0;
    int tokenBudget = 0;

    friend bool operator==(const PromptBudgetResult&, const PromptBudgetResult&) = default;
};

class PromptBudgetEnforcer {
public:
    // The result may still exceed a positive budget (required blocks, the
    // drop cap, fixed texts alone over it); the caller compares. A budget
    // below 1 drops nothing.
    PromptBudgetResult enforce(const std::vector<ContextBlock>& blocks, int tokenBudget, AiFunctionType type,
                               const PromptComposerInputs& inputs = {},
                               const PromptComposer& composer = PromptComposer()) const;

    static constexpr int maxDrops = 12;
};

// The one instance every caller uses.
inline constexpr PromptBudgetEnforcer promptBudgetEnforcer{};

}  // namespace quillory::ai
