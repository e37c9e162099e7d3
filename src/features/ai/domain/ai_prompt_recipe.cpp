/*
 * Writes prompt recipes as JSON, with enumerators as their member names and optional values as
 * explicit nulls. The recipe's own toJson calls those of its three parts and nests their objects,
 * while the name functions supply the strings. The JSON type keeps insertion order, so the order
 * of the assignments is the order of the keys in the output.
 */
#include "features/ai/domain/ai_prompt_recipe.h"

#include "core/json.h"

namespace quillory::ai {
namespace {

// An unset value is written as null and not left out, so readers find the same keys in every
// contract. A set 0 stays 0, because the test is for presence and not for the number.
json::Json promptRecipeOptionalInt(const std::optional<int>& value) {
    return value ? json::Json(*value) : json::Json(nullptr);
}

}  // namespace

// The switch has no default, so compilers that check enum switches can point out an enumerator
// added without a name. The end is declared unreachable: a number cast to the enum without a
// matching enumerator is undefined behaviour here, not an empty name.
QString aiResultTargetName(AiResultTarget target) {
    switch (target) {
        case AiResultTarget::chapterTextPatch:
            return QStringLiteral("chapterTextPatch");
        case AiResultTarget::chapterAnalysisPatch:
            return QStringLiteral("chapterAnalysisPatch");
        case AiResultTarget::chapterTitlePatch:
            return QStringLiteral("chapterTitlePatch");
    }
    Q_UNREACHABLE();
    return {};
}

// These strings are output, so renaming an enumerator should leave its string alone unless the
// JSON is meant to change.
QString aiFactPolicyName(AiFactPolicy policy) {
    switch (policy) {
        case AiFactPolicy::allowConstrainedNewFacts:
            return QStringLiteral("allowConstrainedNewFacts");
        case AiFactPolicy::forbidNewFacts:
            return QStringLiteral("forbidNewFacts");
        case AiFactPolicy::allowDetailOnly:
            return QStringLiteral("allowDetailOnly");
        case AiFactPolicy::analyzeOnly:
            return QStringLiteral("analyzeOnly");
    }
    Q_UNREACHABLE();
    return {};
}

// Needs one case for each check a recipe can list, since AiPromptRecipe::toJson passes every entry
// of qualityChecks through here.
QString aiQualityCheckName(AiQualityCheck check) {
    switch (check) {
        case AiQualityCheck::factConsistency:
            return QStringLiteral("factConsistency");
        case AiQualityCheck::rhythmFit:
            return QStringLiteral("rhythmFit");
        case AiQualityCheck::voiceConsistency:
            return QStringLiteral("voiceConsistency");
        case AiQualityCheck::worldRuleConsistency:
            return QStringLiteral("worldRuleConsistency");
        case AiQualityCheck::noUnrequestedPlotChange:
            return QStringLiteral("noUnrequestedPlotChange");
        case AiQualityCheck::titleDedupe:
            return QStringLiteral("titleDedupe");
        case AiQualityCheck::spoilerControl:
            return QStringLiteral("spoilerControl");
    }
    Q_UNREACHABLE();
    return {};
}

// Moving an assignment changes the serialised text, though not its meaning as JSON.
json::Json AiSelectionPolicy::toJson() const {
    json::Json object = json::Json::object();
    object["requiresSelection"] = requiresSelection;
    object["beforeChars"] = beforeChars;
    object["afterChars"] = afterChars;
    return object;
}

json::Json AiOutputContract::toJson() const {
    json::Json object = json::Json::object();
    // The JSON library stores strings as UTF-8, hence the conversion from Qt's UTF-16.
    object["target"] = json::toUtf8(aiResultTargetName(target));
    object["factPolicy"] = json::toUtf8(aiFactPolicyName(factPolicy));
    object["minLength"] = promptRecipeOptionalInt(minLength);
    object["maxLength"] = promptRecipeOptionalInt(maxLength);
    object["candidateCount"] = candidateCount;
    // Both branches are wrapped as JSON because the conditional operator needs one common type.
    object["lengthInstruction"] =
        lengthInstruction ? json::Json(json::toUtf8(*lengthInstruction)) : json::Json(nullptr);
    return object;
}

json::Json AiModelParams::toJson() const {
    json::Json object = json::Json::object();
    object["temperature"] = temperature;
    // Null says that no value was chosen, which differs from a topP of 0.
    object["topP"] = topP ? json::Json(*topP) : json::Json(nullptr);
    return object;
}

json::Json AiPromptRecipe::toJson() const {
    // Starts as an array, so a recipe without checks writes [] and not null. Order and duplicates
    // are kept as listed.
    json::Json checks = json::Json::array();
    for (const AiQualityCheck check : qualityChecks)
        checks.push_back(json::toUtf8(aiQualityCheckName(check)));
    json::Json object = json::Json::object();
    object["recipeId"] = json::toUtf8(recipeId);
    object["actionId"] = json::toUtf8(actionId);
    object["inheritsFrom"] = inheritsFrom ? json::Json(json::toUtf8(*inheritsFrom)) : json::Json(nullptr);
    object["selectionPolicy"] = selectionPolicy.toJson();
    object["outputContract"] = outputContract.toJson();
    object["modelParams"] = modelParams.toJson();
    // The array is moved in, so checks must not be read after this line.
    object["qualityChecks"] = std::move(checks);
    return object;
}

}  // namespace quillory::ai
