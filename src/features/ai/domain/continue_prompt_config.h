#pragma once
// The resolved context configuration of one AI request: one block setting
// per block the context assembler knows, and the token budget.

#include "features/ai/domain/context_block_config.h"

#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillory::ai {

struct ContinuePromptConfig {
    ContextBlockConfig workInfo;
    ContextBlockConfig chapterSummaries;
    ContextBlockConfig chapterFulltext;
    ContextBlockConfig currentChapterFulltext;
    // The most tokens the assembled context may take; 0 or less: no budget.
    int tokenBudget = 0;
    ContextBlockConfig chapterPrompt;
    ContextBlockConfig character;
    ContextBlockConfig faction;
    ContextBlockConfig rhythm;
    ContextBlockConfig rhythmNeighbors;
    ContextBlockConfig bondEvent;
    ContextBlockConfig powerStage;
    ContextBlockConfig worldRule;
    ContextBlockConfig writingNorms;
    ContextBlockConfig userInput;
    ContextBlockConfig prevChapterTail;
    ContextBlockConfig nextChapterSummary;

    // The block of a field name; nothing for any other name ("tokenBudget" included).
    std::optional<ContextBlockConfig> operator[](QStringView name) const;
    // The seventeen fields in declaration order.
    nlohmann::ordered_json toJson() const;

    // Used when reading or resolving a recipe failed, and wherever a
    // configuration is needed before one is loaded. No budget.
    static const ContinuePromptConfig& generalFallback();
    // The fallback of "analyzeChapter".
    static const ContinuePromptConfig& analysisFallback();

    friend bool operator==(const ContinuePromptConfig&, const ContinuePromptConfig&) = default;
};

}  // namespace quillory::ai
