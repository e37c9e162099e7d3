/*
 * Sends a summary prompt as a system and a user message, waits for the JSON answer and picks the
 * summary text out of it, leaving a failure of the call to the caller.
 */
#include "features/ai/data/summary_ai_relay.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_gateway_results.h"

namespace quillory::ai {

SummaryAiRelay::SummaryAiRelay(BackendAiService& ai) : ai_(ai) {}

QCoro::Task<QString> SummaryAiRelay::generate(story::SummaryAiPrompt prompt) {
    QList<ChatMessage> messages{ChatMessage{QStringLiteral("system"), std::move(prompt.system)},
                                ChatMessage{QStringLiteral("user"), std::move(prompt.user)}};
    const QString qualityTier = QStringLiteral("standard");
    const QString action = QStringLiteral("summarizeChapter");
    const AiJsonResult result = co_await ai_.analyzeJson(std::move(messages), qualityTier, action);
    for (const std::string_view key : {"summary", "text", "content"}) {
        const json::Json* value = json::presentMember(result.data, key);
        if (value == nullptr) {
            continue;
        }
        const QString summary = value->is_string() ? text::trimmed(json::toQString(value->get<std::string>())) : QString();
        // A member that is present but blank or not a string ends the search: {"summary": 5,
        // "text": "x"} fails instead of falling back to "x".
        if (summary.isEmpty()) {
            break;
        }
        co_return summary;
    }
    throw StateError(kMissingSummaryMessage);
}

}  // namespace quillory::ai
