/*
 * Holds one table of settings per editor writing action and looks it up by action type. Each
 * builder in the anonymous namespace fills a whole spec, and forAction keeps the results in
 * function-local statics and hands out const references to them.
 * AiWritingRequestOptions::defaultsFor reads lengthKind, lengthChoices and defaultLength from
 * here, so editing a table also changes which lengths a new request accepts.
 */
#include "features/ai/domain/ai_writing_action.h"

namespace quillory::ai {
namespace {

using WritingActionScope = AiPanelInputScope;

// The lengths are factors of the source: 1.5 on 1000 characters asks for about 1500.
// AiWritingPreferences::fromJson repeats this list of ratios, so a choice added only here would
// fall back to the default when saved preferences are read.
AiWritingActionSpec writingActionExpand() {
    return AiWritingActionSpec{
        .type = AiFunctionType::expand,
        .sourceMode = AiWritingSourceMode::rewriteRange,
        .applyMode = AiWritingApplyMode::replaceRange,
        .resultMode = AiWritingResultMode::singleText,
        .inputScopes = {WritingActionScope::selection, WritingActionScope::paragraph, WritingActionScope::chapter},
        .lengthKind = AiWritingLengthKind::ratio,
        .defaultLength = 1.5,
        .lengthChoices = {1.2, 1.5, 2, 2.5, 3},
        .offersFocus = true,
        .offersRetryPresets = true,
        .retryPresets = {QStringLiteral("delicate"), QStringLiteral("action"), QStringLiteral("psychology"),
                         QStringLiteral("dialogue"), QStringLiteral("visual")},
        .resultCopy = AiWritingResultCopy::expand,
        .ratioAsPercent = false,
        .singleFocus = false,
        .singleFocusChoices = {},
    };
}

// Ratios below 1 shorten the text: 0.6 on 1000 characters asks for about 600 and is shown as 60%.
// The choices run from the mildest cut to the strongest, and the default is the second of them,
// not the first. fromJson of the preferences accepts the same four ratios.
AiWritingActionSpec writingActionCondense() {
    return AiWritingActionSpec{
        .type = AiFunctionType::condense,
        .sourceMode = AiWritingSourceMode::rewriteRange,
        .applyMode = AiWritingApplyMode::replaceRange,
        .resultMode = AiWritingResultMode::singleText,
        .inputScopes = {WritingActionScope::selection, WritingActionScope::paragraph, WritingActionScope::chapter},
        .lengthKind = AiWritingLengthKind::ratio,
        .defaultLength = 0.6,
        .lengthChoices = {0.8, 0.6, 0.4, 0.2},
        .offersFocus = false,
        .offersRetryPresets = true,
        .retryPresets = {QStringLiteral("shorter"), QStringLiteral("dialogue"), QStringLiteral("action"),
                         QStringLiteral("emotion")},
        .resultCopy = AiWritingResultCopy::standard,
        .ratioAsPercent = true,
        .singleFocus = false,
        .singleFocusChoices = {},
    };
}

AiWritingActionSpec writingActionPolish() {
    // One list feeds both the retry presets and the single focus choices, so the two cannot drift
    // apart. The polishMode values accepted in the preferences are a separate copy and have to be
    // changed along with it.
    const QStringList styles = {QStringLiteral("natural"), QStringLiteral("concise"), QStringLiteral("vivid"),
                                QStringLiteral("emotional")};
    // The length of 1 is only a placeholder for this kind: defaultsFor turns unchanged into an
    // intent that carries no number.
    return AiWritingActionSpec{
        .type = AiFunctionType::polish,
        .sourceMode = AiWritingSourceMode::rewriteRange,
        .applyMode = AiWritingApplyMode::replaceRange,
        .resultMode = AiWritingResultMode::singleText,
        .inputScopes = {WritingActionScope::selection, WritingActionScope::paragraph, WritingActionScope::chapter},
        .lengthKind = AiWritingLengthKind::unchanged,
        .defaultLength = 1,
        .lengthChoices = {1},
        .offersFocus = true,
        .offersRetryPresets = true,
        .retryPresets = styles,
        .resultCopy = AiWritingResultCopy::standard,
        .ratioAsPercent = false,
        .singleFocus = true,
        .singleFocusChoices = styles,
    };
}

// Works from the caret, so there is no range to pick and inputScopes stays empty. The lengths here
// are character counts, not ratios, although they share the double fields; defaultsFor rounds them
// to int.
AiWritingActionSpec writingActionContinue() {
    return AiWritingActionSpec{
        .type = AiFunctionType::continueWriting,
        .sourceMode = AiWritingSourceMode::caret,
        .applyMode = AiWritingApplyMode::insertParagraph,
        .resultMode = AiWritingResultMode::singleText,
        .inputScopes = {},
        .lengthKind = AiWritingLengthKind::approximateChars,
        .defaultLength = 500,
        .lengthChoices = {300, 500, 800},
        .offersFocus = true,
        .offersRetryPresets = false,
        .retryPresets = {},
        .resultCopy = AiWritingResultCopy::standard,
        .ratioAsPercent = false,
        .singleFocus = true,
        .singleFocusChoices = {QStringLiteral("auto"), QStringLiteral("plot"), QStringLiteral("dialogue"),
                               QStringLiteral("atmosphere")},
    };
}

// Also a caret action without input ranges. Here the length is a number of candidates, and with 3
// as the sole choice any other requested length falls back to 3.
AiWritingActionSpec writingActionNextHint() {
    return AiWritingActionSpec{
        .type = AiFunctionType::nextHint,
        .sourceMode = AiWritingSourceMode::caret,
        .applyMode = AiWritingApplyMode::insertInline,
        .resultMode = AiWritingResultMode::lineCandidates,
        .inputScopes = {},
        .lengthKind = AiWritingLengthKind::fixedCandidates,
        .defaultLength = 3,
        .lengthChoices = {3},
        .offersFocus = false,
        .offersRetryPresets = false,
        .retryPresets = {},
        .resultCopy = AiWritingResultCopy::standard,
        .ratioAsPercent = false,
        .singleFocus = false,
        .singleFocusChoices = {},
    };
}

}  // namespace

// The first call builds all five specs, whichever type it asks for, and later calls only select
// one. The statics are const and live until the program exits, so a caller may hold on to the
// returned reference instead of copying the spec.
const AiWritingActionSpec& AiWritingActionSpec::forAction(AiFunctionType type) {
    static const AiWritingActionSpec expand = writingActionExpand();
    static const AiWritingActionSpec condense = writingActionCondense();
    static const AiWritingActionSpec polish = writingActionPolish();
    static const AiWritingActionSpec continueWriting = writingActionContinue();
    static const AiWritingActionSpec nextHint = writingActionNextHint();
    switch (type) {
        case AiFunctionType::expand:
            return expand;
        case AiFunctionType::condense:
            return condense;
        case AiFunctionType::polish:
            return polish;
        case AiFunctionType::continueWriting:
            return continueWriting;
        case AiFunctionType::nextHint:
            return nextHint;
        // Listed by name instead of under a default label, so the compiler can warn when a new
        // AiFunctionType has no case. Both leave the switch and reach the throw below.
        case AiFunctionType::analyzeChapter:
        case AiFunctionType::summarize:
            break;
    }
    throw AiArgumentError(QStringLiteral("type"), aiFunctionName(type),
                          QStringLiteral("Only editor writing actions have an AiWritingActionSpec."));
}

}  // namespace quillory::ai
