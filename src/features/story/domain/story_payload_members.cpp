/*
 * Reads single members of a payload object as text or as a 64-bit integer. Each reader first lets
 * a missing or null member through as nothing, then checks the JSON type and throws for a wrong
 * one.
 */
#include "features/story/domain/story_payload_members.h"

#include "features/story/domain/story_domain_errors.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillory::story {

using json::Json;

namespace {

// The key is passed with its length because a string_view need not end in a null character.
StoryPayloadTypeError typeError(std::string_view key) {
    return StoryPayloadTypeError(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

}  // namespace

std::optional<QString> payloadText(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw typeError(key);
    }
    return json::toQString(value->get<std::string>());
}

std::optional<QString> payloadTrimmedText(const Json& object, std::string_view key) {
    const std::optional<QString> value = payloadText(object, key);
    return value ? std::optional<QString>(text::trimmed(*value)) : std::nullopt;
}

std::optional<qint64> payloadInteger(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Tested before the signed case, because is_number_integer is true for unsigned values too and
    // would skip the clamp.
    if (value->is_number_unsigned()) {
        return static_cast<qint64>(
            std::min<std::uint64_t>(value->get<std::uint64_t>(), std::numeric_limits<qint64>::max()));
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        // Just below 2^63, since casting a double outside the qint64 range is undefined: 1e19
        // gives 9200000000000000000, and -2.7 gives -2.
        constexpr double kLimit = 9.2e18;
        return static_cast<qint64>(std::clamp(std::trunc(value->get<double>()), -kLimit, kLimit));
    }
    throw typeError(key);
}

}  // namespace quillory::story
