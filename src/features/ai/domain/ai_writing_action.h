#pragma once
// The five editor writing actions: how each takes its input, how its result
// goes back into the chapter and which length and focus choices it offers,
// with the input ranges the editor offers the writing panel.

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_function_type.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

enum class AiWritingSourceMode { caret, rewriteRange };
enum class AiWritingApplyMode { insertInline, insertParagraph, replaceRange };
enum class AiWritingResultMode { singleText, lineCandidates };
enum class AiWritingLengthKind { ratio, approximateChars, unchanged, fixedCandidates };
// Which set of result wording the panel shows.
enum class AiWritingResultCopy { standard, expand };

enum class AiPanelInputScope { selection, paragraph, chapter };

// The text just before and just after the selection or the caret.
struct AiSelectionLocalContext {
    QString before;
    QString after;

    // Either side holds text (white space counts).
    bool isNotEmpty() const { return !before.isEmpty() || !after.isEmpty(); }
    friend bool operator==(const AiSelectionLocalContext&, const AiSelectionLocalContext&) = default;
};

struct AiWritingActionSpec {
    AiFunctionType type = AiFunctionType::polish;
    AiWritingSourceMode sourceMode = AiWritingSourceMode::rewriteRange;
    AiWritingApplyMode applyMode = AiWritingApplyMode::replaceRange;
    AiWritingResultMode resultMode = AiWritingResultMode::singleText;
    std::vector<AiPanelInputScope> inputScopes;
    AiWritingLengthKind lengthKind = AiWritingLengthKind::unchanged;
    double defaultLength = 1;
    std::vector<double> lengthChoices;
    bool offersFocus = false;
    bool offersRetryPresets = false;
    QStringList retryPresets;
    AiWritingResultCopy resultCopy = AiWritingResultCopy::standard;
    // A ratio shown as a percentage (60%) rather than a factor (1.5×).
    bool ratioAsPercent = false;
    // One focus out of singleFocusChoices rather than several chips.
    bool singleFocus = false;
    QStringList singleFocusChoices;

    // The constant of a writing action; analyzeChapter and summarize throw
    // AiArgumentError naming "type".
    static const AiWritingActionSpec& forAction(AiFunctionType type);
};

struct AiPanelInputTarget {
    AiPanelInputScope scope = AiPanelInputScope::selection;
    QString text;
    AiSelectionLocalContext localContext;
    friend bool operator==(const AiPanelInputTarget&, const AiPanelInputTarget&) = default;
};

}  // namespace quillory::ai
