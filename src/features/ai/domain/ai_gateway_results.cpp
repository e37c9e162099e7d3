/*
 * Reads token usage from a gateway's JSON value, keeping each count optional so that an unreported
 * one stays distinct from zero.
 */
#include "features/ai/domain/ai_gateway_results.h"

namespace quillory::ai {
namespace {

// Numbers only: the lenient reader would also take numeric text.
std::optional<qint64> aiUsageCount(const json::Json& usage, std::string_view key) {
    const json::Json* value = json::presentMember(usage, key);
    return value != nullptr && value->is_number() ? json::readInt(usage, key) : std::nullopt;
}

}  // namespace

std::optional<AiTokenUsage> AiTokenUsage::fromJson(const json::Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    AiTokenUsage usage;
    usage.promptTokens = aiUsageCount(value, "promptTokens");
    usage.completionTokens = aiUsageCount(value, "completionTokens");
    usage.reasoningTokens = aiUsageCount(value, "reasoningTokens");
    // An object without one readable count is treated like no usage at all; a single count, even
    // 0, is enough to keep it.
    if (!usage.promptTokens && !usage.completionTokens && !usage.reasoningTokens) {
        return std::nullopt;
    }
    return usage;
}

}  // namespace quillory::ai
