#pragma once
// Reading a few top-level members of a large JSON object: the rest of the
// document is checked as JSON but never built, which is what makes a payload
// of megabytes cheap to read for its small keys.

#include "core/json.h"
#include "core/json_events.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::json {

// The named top-level members of an object document, decoded as parse would;
// nothing when the text is not a JSON object. memberNames, when given,
// receives the name of every top-level member.
std::optional<Json> parseMembers(QByteArrayView utf8, std::initializer_list<std::string_view> keys,
                                 std::vector<std::string>* memberNames = nullptr,
                                 Utf8Origin origin = Utf8Origin::outside);
std::optional<Json> parseMembers(const QString& text, std::initializer_list<std::string_view> keys,
                                 std::vector<std::string>* memberNames = nullptr);

}  // namespace quillory::json
