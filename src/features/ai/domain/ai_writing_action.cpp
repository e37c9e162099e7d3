#include "features/ai/domain/ai_writing_action.h"

namespace quillory::ai {

AiWritingActionSpec AiWritingActionSpec::forAction(AiFunctionType action) {
    switch (action) {
        case AiFunctionType::nextHint:
            return {action, AiWritingApplyMode::insertInline};
        case AiFunctionType::continueWriting:
            return {action, AiWritingApplyMode::insertParagraph};
        case AiFunctionType::polish:
        case AiFunctionType::expand:
        case AiFunctionType::condense:
            return {action, AiWritingApplyMode::replaceRange};
        case AiFunctionType::analyzeChapter:
        case AiFunctionType::summarize:
            break;
    }
    throw AiArgumentError(QStringLiteral("Only editor writing actions have an AiWritingActionSpec."));
}

}  // namespace quillory::ai
