/*
 * Fits a prompt into a token budget by composing it, measuring it and dropping optional blocks one
 * at a time. The real composer does the measuring, so markers, fixed texts and the author's inputs
 * count as well as the blocks. The caller's blocks are never changed; the work is done on a copy,
 * with keptOrigins kept in step with it.
 */
#include "features/ai/domain/prompt_budget_enforcer.h"

#include "features/ai/domain/token_estimate.h"

#include <algorithm>
#include <numeric>

namespace quillory::ai {
namespace {

bool enforcerHasEnabled(const std::vector<ContextBlock>& blocks, const QString& key) {
    return std::any_of(blocks.cbegin(), blocks.cend(),
                       [&key](const ContextBlock& block) { return block.key == key && block.enabled; });
}

}  // namespace

PromptBudgetResult PromptBudgetEnforcer::enforce(const std::vector<ContextBlock>& blocks, int tokenBudget,
                                                 AiFunctionType type, const PromptComposerInputs& inputs,
                                                 const PromptComposer& composer) const {
    // Decided once from the given blocks: a dropped block is simply absent
    // from what the composer looks up.
    const bool includeWorldRules = enforcerHasEnabled(blocks, contextkey::worldRule);
    const bool includeWritingNorms = enforcerHasEnabled(blocks, contextkey::writingNorms);
    std::vector<ContextBlock> kept = blocks;
    // The given position of each kept block, to remove the very same block.
    std::vector<std::size_t> keptOrigins(blocks.size());
    // After block 1 of 0, 1, 2 is dropped this holds 0, 2, so block 2 is found at its new position
    // 1. Both vectors must be erased at the same offset.
    std::iota(keptOrigins.begin(), keptOrigins.end(), std::size_t(0));

    const auto measure = [&] {
        int tokens = 0;
        for (const ChatMessage& message : composer.compose(kept, includeWorldRules, type, inputs, includeWritingNorms)) {
            tokens += estimateTokens(message.content);
        }
        return tokens;
    };

    int measured = measure();
    // The measurement is still returned, so a caller without a budget learns the prompt's size.
    if (tokenBudget < 1) return {std::move(kept), measured, tokenBudget};

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].required) candidates.push_back(i);
    }
    // Stable, so blocks of equal priority are dropped in their given order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&blocks](std::size_t a, std::size_t b) { return blocks[a].priority < blocks[b].priority; });

    int drops = 0;
    for (const std::size_t candidate : candidates) {
        // A prompt exactly as large as the budget fits.
        if (tokenBudget >= measured || drops >= maxDrops) break;
        const auto at = std::find(keptOrigins.begin(), keptOrigins.end(), candidate);
        const auto offset = at - keptOrigins.begin();
        kept.erase(kept.begin() + offset);
        keptOrigins.erase(at);
        ++drops;
        // Composed anew because a drop can also take a section's marker with it, and because each
        // message is rounded separately.
        measured = measure();
    }
    return {std::move(kept), measured, tokenBudget};
}

}  // namespace quillory::ai
