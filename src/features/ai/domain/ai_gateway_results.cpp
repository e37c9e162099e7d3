#include "features/ai/domain/ai_gateway_results.h"

#include <cmath>
#include <limits>

namespace quillory::ai {
namespace {

std::optional<qint64> aiUsageCount(const json::Json& usage, std::string_view key) {
    const json::Json* value = json::presentMember(usage, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->is_number_unsigned()
                   ? static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(),
                                                                 std::numeric_limits<qint64>::max()))
                   : value->get<qint64>();
    }
    const double cut = std::trunc(value->get<double>());
    // Beyond the integer range saturates rather than overflowing.
    if (cut >= 9.2e18) {
        return std::numeric_limits<qint64>::max();
    }
    if (cut <= -9.2e18) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(cut);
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
    if (!usage.promptTokens && !usage.completionTokens && !usage.reasoningTokens) {
        return std::nullopt;
    }
    return usage;
}

}  // namespace quillory::ai
