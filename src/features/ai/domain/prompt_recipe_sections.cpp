#include "features/ai/domain/prompt_recipe_sections.h"

#include "core/text.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/prompt_texts.h"

#include <QStringList>

namespace quillory::ai {
namespace {

QString sectionsLengthBand(const AiOutputContract& contract) {
    if (contract.minLength && contract.maxLength) {
        return QString::number(*contract.minLength) + u'-' + QString::number(*contract.maxLength);
    }
    if (contract.minLength) return QStringLiteral(">=") + QString::number(*contract.minLength);
    if (contract.maxLength) return QStringLiteral("<=") + QString::number(*contract.maxLength);
    return QStringLiteral("unbounded");
}

QString sectionsLengthRule(const AiOutputContract& contract) {
    const PromptTexts& t = promptTexts();
    const QString given = text::trimmed(contract.lengthInstruction.value_or(QString()));
    if (!given.isEmpty()) return given;
    if (contract.minLength && contract.maxLength && *contract.minLength >= 2) {
        return t.lengthBandPrefix + QString::number(*contract.minLength) + u'-' +
               QString::number(*contract.maxLength) + t.lengthBandSuffix;
    }
    if (contract.maxLength) return t.lengthAtMostPrefix + QString::number(*contract.maxLength) + t.lengthCharsSuffix;
    if (contract.minLength) return t.lengthAtLeastPrefix + QString::number(*contract.minLength) + t.lengthCharsSuffix;
    return {};
}

}  // namespace

QString formatRecipeContract(const AiPromptRecipe& recipe) {
    const PromptTexts& t = promptTexts();
    const AiOutputContract& contract = recipe.outputContract;
    const AiSelectionPolicy& selection = recipe.selectionPolicy;
    QStringList lines = {
        t.contractMarker,
        t.contractRecipeId + recipe.recipeId,
        t.contractResultTarget + aiResultTargetName(contract.target),
        t.contractFactPolicy + aiFactPolicyName(contract.factPolicy),
        t.contractLength + sectionsLengthBand(contract),
        t.contractCandidateCount + QString::number(contract.candidateCount),
        t.contractSelectionRequired + (selection.requiresSelection ? QStringLiteral("true") : QStringLiteral("false")),
    };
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

QString formatWritingOutputHint(AiFunctionType type, const AiPromptRecipe& recipe) {
    const int candidates = recipe.outputContract.candidateCount;
    if (!isWritingAction(type) || type == AiFunctionType::nextHint || candidates <= 1) return {};
    const PromptTexts& t = promptTexts();
    return t.multiCandidateMarker + u'\n' + t.multiCandidateCountPrefix + QString::number(candidates) +
           t.multiCandidateCountSuffix + u'\n' + t.multiCandidateExample + u'\n' + t.multiCandidateClosing;
}

QString formatLengthConstraint(AiFunctionType type, const AiPromptRecipe& recipe) {
    if (!isWritingAction(type)) return {};
    const QString rule = sectionsLengthRule(recipe.outputContract);
    if (rule.isEmpty()) return {};
    const PromptTexts& t = promptTexts();
    const bool single = recipe.outputContract.candidateCount < 2 || type == AiFunctionType::nextHint;
    return t.lengthMarker + u'\n' + rule + u'\n' + t.lengthDiscardWarning + u'\n' +
           (single ? t.lengthSingleEnding : t.lengthCandidatesEnding);
}

}  // namespace quillory::ai
