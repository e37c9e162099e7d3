#pragma once
// Readers shared by the message types: the server sends ids and texts as
// strings or numbers, sometimes under one of two spellings of a key.

#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace quillory::message {

// A value as text, not trimmed: strings unchanged, numbers and booleans
// written out, objects and arrays as compact JSON, null as "".
QString jsonValueText(const json::Json& value);
// The first of keys whose value is present and not null.
const json::Json* firstPresent(const json::Json& object, std::initializer_list<std::string_view> keys);
// jsonValueText of firstPresent; nothing when no key has a value.
std::optional<QString> firstText(const json::Json& object, std::initializer_list<std::string_view> keys);
// The value's text as a whole decimal integer; "12.0" and "1e3" are not.
std::optional<qint64> decimalInteger(const json::Json& value);
std::optional<qint64> decimalInteger(QStringView text);

}  // namespace quillory::message
