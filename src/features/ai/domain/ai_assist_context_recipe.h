#pragma once
// The author's per-action choice of story context: which text and graph
// sources go into the prompt, how many items each takes and under which
// token budget. Resolved into a ContinuePromptConfig before assembly.

#include "features/ai/domain/ai_ordered_map.h"
#include "features/ai/domain/ai_selection_context_window.h"
#include "features/ai/domain/context_block_config.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillory::ai {

struct ContinuePromptConfig;

// What copyWith replaces; an unset member keeps the current value.
struct AiAssistContextRecipeChanges {
    std::optional<AiOrderedMap<ContextBlockConfig>> contentSources;
    std::optional<AiOrderedMap<ContextBlockConfig>> graphSources;
    std::optional<AiSelectionContextWindow> selectionWindow;
};

struct AiAssistContextRecipe {
    // The action key the recipe is stored under; not part of its JSON.
    QString key;
    AiOrderedMap<ContextBlockConfig> contentSources;
    AiOrderedMap<ContextBlockConfig> graphSources;
    int tokenBudget = 4000;
    bool smartTrim = true;
    // Absent: the action's default window.
    std::optional<AiSelectionContextWindow> selectionWindow;

    // The built-in recipe of an action key; any other key: budget 4000, no sources.
    static AiAssistContextRecipe defaultsFor(const QString& key);
    // The selection policy of the action's default prompt recipe.
    static AiSelectionContextWindow defaultSelectionWindowFor(const QString& key);
    // Throws AiValueTypeError for a present member of another JSON type.
    static AiAssistContextRecipe fromJson(const QString& key, const nlohmann::ordered_json& object);

    ContinuePromptConfig toPromptConfig() const;
    AiSelectionContextWindow effectiveSelectionWindow() const;
    // The key, token budget and smart-trim flag are always kept.
    AiAssistContextRecipe copyWith(const AiAssistContextRecipeChanges& changes) const;
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const AiAssistContextRecipe&, const AiAssistContextRecipe&) = default;
};

}  // namespace quillory::ai
