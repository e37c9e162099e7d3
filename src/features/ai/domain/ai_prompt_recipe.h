#pragma once
// The built-in prompt recipe of an AI action: the selection it needs, the
// contract of its output, the model parameters and the quality checks its
// result is meant to pass. Recipes are code, never stored.

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace quillory::ai {

enum class AiResultTarget { chapterTextPatch, chapterAnalysisPatch, chapterTitlePatch };
enum class AiFactPolicy { allowConstrainedNewFacts, forbidNewFacts, allowDetailOnly, analyzeOnly };
enum class AiQualityCheck {
    factConsistency,
    rhythmFit,
    voiceConsistency,
    worldRuleConsistency,
    noUnrequestedPlotChange,
    titleDedupe,
    spoilerControl
};

// Member names, as the recipe JSON writes them.
QString aiResultTargetName(AiResultTarget target);
QString aiFactPolicyName(AiFactPolicy policy);
QString aiQualityCheckName(AiQualityCheck check);

struct AiSelectionPolicy {
    bool requiresSelection = false;
    // Characters of text taken before and after the selection or caret.
    int beforeChars = 0;
    int afterChars = 0;

    nlohmann::ordered_json toJson() const;
};

struct AiOutputContract {
    AiResultTarget target = AiResultTarget::chapterTextPatch;
    AiFactPolicy factPolicy = AiFactPolicy::allowConstrainedNewFacts;
    // The length band of one candidate in characters.
    std::optional<int> minLength;
    std::optional<int> maxLength;
    int candidateCount = 1;
    // The length rule in the words sent to the model.
    std::optional<QString> lengthInstruction;

    nlohmann::ordered_json toJson() const;
};

struct AiModelParams {
    double temperature = 0.7;
    std::optional<double> topP;

    nlohmann::ordered_json toJson() const;
};

struct AiPromptRecipe {
    QString recipeId;
    QString actionId;
    // The recipe this one extends.
    std::optional<QString> inheritsFrom;
    AiSelectionPolicy selectionPolicy;
    AiOutputContract outputContract;
    AiModelParams modelParams;
    std::vector<AiQualityCheck> qualityChecks;

    nlohmann::ordered_json toJson() const;
};

}  // namespace quillory::ai
