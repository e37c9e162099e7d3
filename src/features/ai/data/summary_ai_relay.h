#pragma once
// Sends one summary prompt through the AI gateway ("summarizeChapter",
// quality tier "standard") and gives the answer's summary text: "summary",
// else "text", else "content", trimmed. No retry, no cost kept; the
// gateway's failures pass through unchanged.
//
//     SummaryAiRelay relay(ai);
//     const QString summary = co_await relay.generate(prompt);

#include "features/story/domain/summary_prompt_relay.h"

namespace quillory::ai {

class BackendAiService;

class SummaryAiRelay final : public story::SummaryPromptRelay {
public:
    // The service must outlive the relay.
    explicit SummaryAiRelay(BackendAiService& ai);

    // An answer without a non-blank text under the first of those members
    // that is present and not null: StateError kMissingSummaryMessage.
    QCoro::Task<QString> generate(story::SummaryAiPrompt prompt) override;

    static inline const QString kMissingSummaryMessage = QStringLiteral("AI 摘要响应缺少有效 summary 字段");

private:
    BackendAiService& ai_;
};

}  // namespace quillory::ai
