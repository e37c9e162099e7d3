/*
 * Builds three sections of the user message from a recipe and the texts of the book's language,
 * each returned as one string without a final line break. The contract block is written for any
 * recipe, while the candidate hint and the length constraint check the action first and come back
 * empty when they do not apply. Everything is computed from the arguments and the shared read-only
 * texts, so the calls may come in any order. The private helpers convert recipe lengths, which
 * keeps the contract line and a numeric length rule on the same figures.
 */
#include "features/ai/domain/prompt_recipe_sections.h"

#include "core/text.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/prompt_texts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

// A recipe length, kept in Chinese characters, in the texts' unit; never below one.
QString sectionsLength(int chars, const PromptTexts& t) {
    // 1.0 is the field's default and exact as a double, so the plain comparison is enough and the
    // count is printed unchanged.
    if (t.lengthPerChineseChar == 1.0) return QString::number(chars);
    // With the English factor of 2/3, 300 becomes 200 and 100 becomes 67 (66.67 rounded); 0 would
    // stay 0 and is raised to 1.
    return QString::number(std::max<qint64>(1, std::llround(chars * t.lengthPerChineseChar)));
}

// Reads the numeric bounds only, so a recipe with a written length instruction still reports its
// figures here.
QString sectionsLengthBand(const AiOutputContract& contract, const PromptTexts& t) {
    if (contract.minLength && contract.maxLength) {
        return sectionsLength(*contract.minLength, t) + u'-' + sectionsLength(*contract.maxLength, t);
    }
    if (contract.minLength) return QStringLiteral(">=") + sectionsLength(*contract.minLength, t);
    if (contract.maxLength) return QStringLiteral("<=") + sectionsLength(*contract.maxLength, t);
    return QStringLiteral("unbounded");
}

// The recipe's own instruction, or the texts' rendering of it where they have one.
QString sectionsGivenInstruction(const AiPromptRecipe& recipe, const PromptTexts& t) {
    // The table replaces an instruction the recipe already has and never adds one: without
    // lengthInstruction the result is empty even for a listed id.
    for (const auto& [recipeId, instruction] : t.recipeLengthInstructions) {
        if (recipeId == recipe.recipeId && recipe.outputContract.lengthInstruction) return instruction;
    }
    return text::trimmed(recipe.outputContract.lengthInstruction.value_or(QString()));
}

QString sectionsLengthRule(const AiPromptRecipe& recipe, const PromptTexts& t) {
    const AiOutputContract& contract = recipe.outputContract;
    const QString given = sectionsGivenInstruction(recipe, t);
    if (!given.isEmpty()) return given;
    // A minimum of 1 adds nothing beside a maximum, so 1 and 500 fall through to the at-most form.
    // The test runs on the recipe's count, before conversion.
    if (contract.minLength && contract.maxLength && *contract.minLength >= 2) {
        return t.lengthBandPrefix + sectionsLength(*contract.minLength, t) + u'-' +
               sectionsLength(*contract.maxLength, t) + t.lengthBandSuffix;
    }
    if (contract.maxLength)
        return t.lengthAtMostPrefix + sectionsLength(*contract.maxLength, t) + t.lengthCharsSuffix;
    if (contract.minLength)
        return t.lengthAtLeastPrefix + sectionsLength(*contract.minLength, t) + t.lengthCharsSuffix;
    return {};
}

}  // namespace

QString formatRecipeContract(const AiPromptRecipe& recipe, WritingOutputLanguage language) {
    const PromptTexts& t = promptTexts(language);
    const AiOutputContract& contract = recipe.outputContract;
    const AiSelectionPolicy& selection = recipe.selectionPolicy;
    QStringList lines = {
        t.contractMarker,
        t.contractRecipeId + recipe.recipeId,
        t.contractResultTarget + aiResultTargetName(contract.target),
        t.contractFactPolicy + aiFactPolicyName(contract.factPolicy),
        t.contractLength + sectionsLengthBand(contract, t),
        t.contractCandidateCount + QString::number(contract.candidateCount),
        t.contractSelectionRequired +
            (selection.requiresSelection ? QStringLiteral("true") : QStringLiteral("false")),
    };
    // Printed unconverted, so these two stay counts of characters in both languages; zero drops
    // the line.
    if (selection.beforeChars >= 1) lines.append(t.contractBeforeChars + QString::number(selection.beforeChars));
    if (selection.afterChars >= 1) lines.append(t.contractAfterChars + QString::number(selection.afterChars));
    if (!recipe.qualityChecks.empty()) {
        QStringList names;
        for (const AiQualityCheck check : recipe.qualityChecks) names.append(aiQualityCheckName(check));
        lines.append(t.contractQualityChecks + names.join(QStringLiteral(", ")));
    }
    lines.append(t.contractPolicyHint);
    return lines.join(u'\n');
}

QString formatWritingOutputHint(AiFunctionType type, const AiPromptRecipe& recipe,
                                WritingOutputLanguage language) {
    const int candidates = recipe.outputContract.candidateCount;
    // nextHint has a line format of its own, "- " before each sentence, which the candidate
    // markers would contradict.
    if (!isWritingAction(type) || type == AiFunctionType::nextHint || candidates <= 1) return {};
    const PromptTexts& t = promptTexts(language);
    return t.multiCandidateMarker + u'\n' + t.multiCandidateCountPrefix + QString::number(candidates) +
           t.multiCandidateCountSuffix + u'\n' + t.multiCandidateExample + u'\n' + t.multiCandidateClosing;
}

QString formatLengthConstraint(AiFunctionType type, const AiPromptRecipe& recipe,
                               WritingOutputLanguage language) {
    if (!isWritingAction(type)) return {};
    const PromptTexts& t = promptTexts(language);
    const QString rule = sectionsLengthRule(recipe, t);
    if (rule.isEmpty()) return {};
    // nextHint gets no candidate markers, so it takes the single ending even when its recipe asks
    // for several candidates.
    const bool single = recipe.outputContract.candidateCount < 2 || type == AiFunctionType::nextHint;
    return t.lengthMarker + u'\n' + rule + u'\n' + t.lengthDiscardWarning + u'\n' +
           (single ? t.lengthSingleEnding : t.lengthCandidatesEnding);
}

}  // namespace quillory::ai
