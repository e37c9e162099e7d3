#pragma once
// The AI actions and how an editor writing action's result goes into the
// chapter, with the input ranges the editor offers the writing panel.

#include "core/app_error.h"

#include <QString>

namespace quillory::ai {

enum class AiFunctionType { continueWriting, expand, condense, polish, nextHint, analyzeChapter, summarize };

enum class AiWritingApplyMode { replaceRange, insertParagraph, insertInline };

// The text around the source text or the caret.
struct AiSelectionLocalContext {
    QString before;
    QString after;
    friend bool operator==(const AiSelectionLocalContext&, const AiSelectionLocalContext&) = default;
};

class AiArgumentError : public AppError {
public:
    explicit AiArgumentError(QString message) : AppError(QStringLiteral("invalid_argument"), std::move(message)) {}
};

struct AiWritingActionSpec {
    AiFunctionType action = AiFunctionType::polish;
    AiWritingApplyMode applyMode = AiWritingApplyMode::replaceRange;

    // The editor writing actions; analyzeChapter and summarize: AiArgumentError.
    static AiWritingActionSpec forAction(AiFunctionType action);
};

enum class AiPanelInputScope { selection, paragraph, chapter };

struct AiPanelInputTarget {
    AiPanelInputScope scope = AiPanelInputScope::selection;
    QString text;
    AiSelectionLocalContext localContext;
    friend bool operator==(const AiPanelInputTarget&, const AiPanelInputTarget&) = default;
};

}  // namespace quillory::ai
