/*
 * Holds the built-in recipes in one table and answers lookups by action id, function type or
 * function name. All lookups end in defaultsFor, which scans the table and otherwise makes up a
 * generic recipe, so the pointer it returns is never null and the temperature functions read
 * through it unchecked. The table is built on first use and its recipes are shared as pointers to
 * const.
 */
#include "features/ai/domain/ai_prompt_recipe_catalog.h"

#include "features/ai/domain/ai_prompt_recipe.h"

#include <array>

namespace quillory::ai {
namespace {

using RecipeCatalogCheck = AiQualityCheck;

// The recipe is filled while still mutable and handed out as const, so the many holders of a
// shared built-in cannot change it for one another through this pointer. The inherited recipe
// stays unset.
std::shared_ptr<const AiPromptRecipe> recipeCatalogEntry(const char* recipeId, const char* actionId,
                                                         AiSelectionPolicy selection,
                                                         AiOutputContract contract, double temperature,
                                                         std::vector<AiQualityCheck> checks) {
    auto recipe = std::make_shared<AiPromptRecipe>();
    // Each byte becomes one character here, so ids are to be kept in plain ASCII.
    recipe->recipeId = QString::fromLatin1(recipeId);
    recipe->actionId = QString::fromLatin1(actionId);
    recipe->selectionPolicy = selection;
    recipe->outputContract = std::move(contract);
    // topP stays unset for every built-in recipe; the table tunes temperature alone.
    recipe->modelParams = AiModelParams{temperature, std::nullopt};
    recipe->qualityChecks = std::move(checks);
    return recipe;
}

// The values are matched to the contract's fields by position. The two length limits have the same
// type, so swapping them or reordering those fields in the struct would still compile and give
// wrong contracts.
AiOutputContract recipeCatalogContract(AiResultTarget target, AiFactPolicy policy,
                                       std::optional<int> minLength, std::optional<int> maxLength,
                                       int candidates, std::optional<QString> instruction) {
    return AiOutputContract{target, policy, minLength, maxLength, candidates, std::move(instruction)};
}

// Built once, in the order ids are matched.
const std::array<std::shared_ptr<const AiPromptRecipe>, 9>& recipeCatalogBuiltIns() {
    using T = AiResultTarget;
    using F = AiFactPolicy;
    // The braces after the ids are selection needed, characters before, characters after: {true,
    // 800, 500} needs a selection and takes 800 characters before it and 500 after. The array size
    // must equal the number of entries, since a missing one would leave a null pointer that
    // defaultsFor dereferences. Where an instruction names a hard limit, as the 160 of the
    // next-sentence recipe, it repeats maxLength in words, so change both together. That recipe's
    // three "- " lines are also what parseNextHintCandidates reads.
    static const std::array<std::shared_ptr<const AiPromptRecipe>, 9> recipes = {
        recipeCatalogEntry(
            "continue_writing.v1", "continueWriting", {false, 2400, 0},
            recipeCatalogContract(
                T::chapterTextPatch, F::allowConstrainedNewFacts, 240, 1500, 1,
                QStringLiteral("写 3-6 段，总量约 900-1200 字；若到第 6 段仍未收尾，就停在当前段末，"
                               "不要继续展开新场景。")),
            0.82,
            {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::rhythmFit, RecipeCatalogCheck::voiceConsistency, RecipeCatalogCheck::worldRuleConsistency}),
        recipeCatalogEntry(
            "next_sentence.v1", "nextHint", {false, 400, 0},
            recipeCatalogContract(
                T::chapterTextPatch, F::forbidNewFacts, 1, 160, 3,
                QStringLiteral("每行 20-80 字（硬上限 160 字），只输出三行以“- ”开头的正文候选，"
                               "不得使用 JSON。")),
            0.72, {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::voiceConsistency, RecipeCatalogCheck::noUnrequestedPlotChange}),
        recipeCatalogEntry(
            "expand_selection.v1", "expand", {true, 800, 500},
            recipeCatalogContract(
                T::chapterTextPatch, F::allowDetailOnly, std::nullopt, 1200, 1,
                QStringLiteral("以【扩写长度目标】中最终给出的有效区间为准；保留原叙事起止节点，"
                               "不为凑字数增加新事件。")),
            0.8, {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::rhythmFit, RecipeCatalogCheck::noUnrequestedPlotChange}),
        recipeCatalogEntry(
            "condense_selection.v1", "condense", {false, 1200, 0},
            recipeCatalogContract(T::chapterTextPatch, F::forbidNewFacts, std::nullopt, 2000, 2,
                                  QStringLiteral("必须遵守【本次缩写目标】的区间，单个候选不超过 2000 字，"
                                                 "并保留全部关键情节。")),
            0.45, {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::noUnrequestedPlotChange}),
        recipeCatalogEntry(
            "polish_selection.v1", "polish", {false, 1200, 300},
            recipeCatalogContract(T::chapterTextPatch, F::forbidNewFacts, std::nullopt, 1200, 2,
                                  QStringLiteral("每个候选与原文长度相当（±10%），单个候选不超过 1200 字，"
                                                 "不得增删情节。")),
            0.45, {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::voiceConsistency, RecipeCatalogCheck::noUnrequestedPlotChange}),
        recipeCatalogEntry("analyze_chapter_to_story_suggestions.v2", "analyzeChapter", {false, 0, 0},
                           recipeCatalogContract(T::chapterAnalysisPatch, F::analyzeOnly, std::nullopt,
                                                 std::nullopt, 1, std::nullopt),
                           0.2, {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::worldRuleConsistency}),
        recipeCatalogEntry("summarize_chapter.v1", "summarizeChapter", {false, 0, 0},
                           recipeCatalogContract(T::chapterAnalysisPatch, F::analyzeOnly, std::nullopt,
                                                 std::nullopt, 1, std::nullopt),
                           0.3, {RecipeCatalogCheck::factConsistency}),
        recipeCatalogEntry(
            "generate_chapter_title.v2", "generateChapterTitle", {false, 0, 0},
            recipeCatalogContract(T::chapterTitlePatch, F::forbidNewFacts, 2, 12, 4, std::nullopt), 0.7,
            {RecipeCatalogCheck::titleDedupe, RecipeCatalogCheck::spoilerControl, RecipeCatalogCheck::rhythmFit}),
        recipeCatalogEntry(
            "write_chapter.v1", "writeChapter", {false, 0, 0},
            recipeCatalogContract(
                T::chapterTextPatch, F::allowConstrainedNewFacts, 800, 6000, 1,
                QStringLiteral("必须落在【本次写作参数】给的目标区间内；超出上限时由服务端截断，"
                               "不会追加说明。")),
            0.85,
            {RecipeCatalogCheck::factConsistency, RecipeCatalogCheck::voiceConsistency, RecipeCatalogCheck::rhythmFit, RecipeCatalogCheck::worldRuleConsistency,
             RecipeCatalogCheck::noUnrequestedPlotChange}),
    };
    // The reference stays valid for as long as the static table lives, and the function-local
    // static makes the first call safe from several threads.
    return recipes;
}

}  // namespace

std::shared_ptr<const AiPromptRecipe> AiPromptRecipeCatalog::defaultsFor(const QString& actionId) {
    // The first match wins, so a second entry with the same action id would never be found. The
    // scan is linear, which is fine for so short a table.
    for (const std::shared_ptr<const AiPromptRecipe>& recipe : recipeCatalogBuiltIns()) {
        if (recipe->actionId == actionId) return recipe;
    }
    // Besides the two ids, the fallback keeps the struct defaults: no selection needed, chapter
    // text as target, one candidate, temperature 0.7 and no checks. The id "foo" gives "foo.v1".
    // Two calls with the same unknown id give two objects, so compare recipes by id and not by
    // pointer.
    auto fallback = std::make_shared<AiPromptRecipe>();
    fallback->recipeId = actionId + QStringLiteral(".v1");
    fallback->actionId = actionId;
    return fallback;
}

// Goes through the action id because the table is keyed by it, and that id can differ from the
// function's member name.
std::shared_ptr<const AiPromptRecipe> AiPromptRecipeCatalog::defaultsForFunction(AiFunctionType type) {
    return defaultsFor(aiFunctionActionId(type));
}

double AiPromptRecipeCatalog::defaultTemperatureForFunction(AiFunctionType type) {
    // For a fallback the recipe is a temporary that dies with this statement; the number is copied
    // out before that.
    return defaultsForFunction(type)->modelParams.temperature;
}

double AiPromptRecipeCatalog::defaultTemperatureForFunctionName(QStringView name) {
    const std::optional<AiFunctionType> type = aiFunctionTypeFromName(name);
    // An unknown name takes the temperature from a default AiModelParams, the same source the
    // fallback recipe uses, so the two stay equal if that default is changed.
    return type ? defaultTemperatureForFunction(*type) : AiModelParams().temperature;
}

// Read from the recipes at each call, so a temperature edited in the table shows up here without a
// second list to maintain. The caller owns the map and may change it.
AiOrderedMap<double> AiPromptRecipeCatalog::defaultTemperaturesByFunctionName() {
    AiOrderedMap<double> temperatures;
    for (const AiFunctionType type : kAiFunctionTypes) {
        temperatures.set(aiFunctionName(type), defaultTemperatureForFunction(type));
    }
    return temperatures;
}

}  // namespace quillory::ai
