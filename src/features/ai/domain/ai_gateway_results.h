#pragma once
// What a successful AI gateway reply carries besides its data: the billing
// settlement of the request and the tokens it used.

#include "core/json.h"

#include <QtGlobal>

#include <optional>

namespace quillory::ai {

// One settlement: the units billed (0 when the reply gave none) and the
// balance after it, when the reply gave one.
struct AiBillingResult {
    double billedUnits = 0;
    std::optional<double> balance;

    friend bool operator==(const AiBillingResult&, const AiBillingResult&) = default;
};

struct AiTokenUsage {
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
    std::optional<qint64> reasoningTokens;

    // Each number cut to an integer; a member that is not a number is
    // absent. Nothing when the value is not an object or all three are absent.
    static std::optional<AiTokenUsage> fromJson(const json::Json& value);

    friend bool operator==(const AiTokenUsage&, const AiTokenUsage&) = default;
};

struct AiJsonResult {
    json::Json data = json::Json::object();
    std::optional<AiBillingResult> billing;
    std::optional<AiTokenUsage> usage;
};

}  // namespace quillory::ai
