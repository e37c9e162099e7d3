#pragma once
// Turns the kept context blocks and the author's request into the two chat
// messages of one AI action: the system message (role, evidence rules, world
// rules, writing norms, style rules) and the user message (text to work on,
// request parameters, story context, wish, output contract and instruction).
// Pure and deterministic: the same inputs give byte-identical messages.

#include "features/ai/domain/ai_expand_request.h"
#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/ai_writing_request_options.h"
#include "features/ai/domain/chat_message.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/writing_output_language.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::ai {

// The author's side of a request; every member may be left out.
struct PromptComposerInputs {
    // The extra wish typed into the panel; written trimmed.
    QString userInput;
    // What the action works on; its length also reaches the request parameters.
    std::optional<QString> selectedText;
    std::optional<AiSelectionLocalContext> localContext;
    // Read for expand only.
    std::optional<AiExpandRequest> expandRequest;
    std::optional<AiWritingRequestOptions> writingOptions;
    // The book's language, which every action's answer is asked in; Chinese
    // keeps the prompt as written.
    WritingOutputLanguage outputLanguage = WritingOutputLanguage::chinese;
};

// The writing norms as the system message carries them in that language:
// their "use Simplified Chinese" clause names the book's language instead.
// The context preview shows the same text.
QString writingNormsAsSent(const QString& norms, WritingOutputLanguage language);

class PromptComposer {
public:
    // Exactly two messages: "system", then "user". Blocks are read for key,
    // enabled and content only, in their given order; the "worldRule" and
    // "writingNorms" blocks go into the system message when their flag is
    // set and nowhere otherwise. Never fails.
    std::vector<ChatMessage> compose(const std::vector<ContextBlock>& blocks, bool includeWorldRules,
                                     AiFunctionType type, const PromptComposerInputs& inputs = {},
                                     bool includeWritingNorms = false) const;
};

}  // namespace quillory::ai
