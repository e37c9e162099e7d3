#pragma once
// Strict readers of stored payload members: a missing or null member reads
// as nothing, a member of another JSON type fails with StoryPayloadTypeError.

#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillory::story {

// Text as stored.
std::optional<QString> payloadText(const json::Json& object, std::string_view key);
// Text, trimmed.
std::optional<QString> payloadTrimmedText(const json::Json& object, std::string_view key);
// A number, fractions cut toward zero, clamped to the 64-bit range.
std::optional<qint64> payloadInteger(const json::Json& object, std::string_view key);

}  // namespace quillory::story
