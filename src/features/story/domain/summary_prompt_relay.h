#pragma once
// What a summary synchronisation needs of the AI: one prompt in, the
// trimmed summary text of the answer out. The AI feature's relay over its
// gateway client is the product's one; tests script their own.

#include "features/story/domain/summary_ai_prompt.h"

#include <QCoroTask>
#include <QString>

namespace quillory::story {

class SummaryPromptRelay {
public:
    virtual ~SummaryPromptRelay() = default;
    virtual QCoro::Task<QString> generate(SummaryAiPrompt prompt) = 0;
};

}  // namespace quillory::story
