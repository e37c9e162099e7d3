#pragma once
// The fixed texts of the composed prompts. The model receives them exactly as
// they stand, so they are kept byte for byte in one place.

#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/anti_ai_rule.h"
#include "features/ai/domain/writing_output_language.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace quillory::ai {

struct PromptTexts {
    // By AiFunctionType; lines joined by line breaks.
    std::array<QString, 7> roles;
    // By AiFunctionType: the instruction of a single result.
    std::array<QString, 7> outputInstructions;
    // The seven evidence lines of the chapter analysis.
    QString analysisEvidence;
    QString worldRulesMarker;
    QString writingNormsMarker;

    QString pendingTextMarker;
    QString localContextMarker;
    QString beforePrefix;
    QString afterPrefix;
    QString expandTargetMarker;
    // "原文 " sourceChars " 字；作者选择 " ratio " 倍，实际有效目标（" min "-" max " 字）。"
    QString expandSourcePrefix;
    QString expandRatioPrefix;
    QString expandBandPrefix;
    QString expandBandSuffix;
    QString expandKeepNodes;
    QString storyContextMarker;
    QString authorWishMarker;
    QString candidateInstruction;

    QString contractMarker;
    QString contractRecipeId;
    QString contractResultTarget;
    QString contractFactPolicy;
    QString contractLength;
    QString contractCandidateCount;
    QString contractSelectionRequired;
    QString contractBeforeChars;
    QString contractAfterChars;
    QString contractQualityChecks;
    QString contractPolicyHint;

    QString multiCandidateMarker;
    // "按下面格式给出 1 到 " N " 个候选，…"
    QString multiCandidateCountPrefix;
    QString multiCandidateCountSuffix;
    // The example of two markers and the two closing lines.
    QString multiCandidateExample;
    QString multiCandidateClosing;

    QString lengthMarker;
    // "每个候选控制在 " min "-" max " 字之间，不得超出。"
    QString lengthBandPrefix;
    QString lengthBandSuffix;
    // "每个候选不超过 " max " 字。" and "每个候选不少于 " min " 字。"
    QString lengthAtMostPrefix;
    QString lengthAtLeastPrefix;
    QString lengthCharsSuffix;
    QString lengthDiscardWarning;
    QString lengthSingleEnding;
    QString lengthCandidatesEnding;

    // The unit lengths are counted in, and how a length in Chinese characters
    // (the recipes' unit) reads in it.
    QString lengthUnit;
    double lengthPerChineseChar = 1.0;
    // By recipe id: the recipe's own length instruction in this language;
    // empty where the recipe's stands.
    std::vector<std::pair<QString, QString>> recipeLengthInstructions;

    QString forbiddenRulesMarker;
    QString encouragedRulesMarker;
    std::vector<AntiAiRule> antiAiRules;
};

// Each language's set is built once; Chinese is the set the recipes are written in.
const PromptTexts& promptTexts(WritingOutputLanguage language = WritingOutputLanguage::chinese);
// The English set, built by promptTexts.
PromptTexts buildEnglishPromptTexts();

}  // namespace quillory::ai
