#pragma once
// The lenient readers of the social service's replies, shared by the client
// and the community records built on it.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::social {

// An integer as is, another number cut toward zero, text (trimmed) holding a
// signed decimal integer; nothing for anything else, or out of range.
std::optional<qint64> socialInt(const json::Json* value);
std::optional<qint64> socialInt(const json::Json& object, std::string_view key);
// A JSON boolean, a non-zero number, or the text "1" or "true" in any letter
// case (not trimmed); false for anything else.
bool socialBool(const json::Json* value);
bool socialBool(const json::Json& object, std::string_view key);
// Text with non-blank content, trimmed; nothing otherwise.
std::optional<QString> socialText(const json::Json* value);
std::optional<QString> socialText(const json::Json& object, std::string_view key);
// The member, or null when object is not an object or lacks it.
const json::Json* socialMember(const json::Json& object, std::string_view key);

}  // namespace quillory::social
