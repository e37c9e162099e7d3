#pragma once
// JSON helpers shared by the legacy readers. Legacy documents come from
// outside, so their nesting is limited while parsing: nothing deeper ever
// reaches a copy, a dump or a check, which all recurse.

#include "core/json.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillory::migration {

using json::Json;

inline constexpr int kLegacyJsonDepthLimit = 64;
// The levels a payload puts around a record's data (payload, stores, a
// store's list, the record): a payload holds records nested up to the
// limit, so it is read with these levels more.
inline constexpr int kLegacyPayloadFramingDepth = 4;

// The document, or nothing when it is not JSON or nests deeper than maxDepth.
std::optional<Json> parseLegacyJson(QByteArrayView utf8, int maxDepth = kLegacyJsonDepthLimit);
std::optional<Json> parseLegacyJson(const std::string& utf8);

// Orders text keys by UTF-16 code units, as the legacy records are sorted.
bool legacyKeyLess(const std::string& left, const std::string& right);

// A deep copy whose object keys are sorted ascending at every depth.
Json sortedLegacyCopy(const Json& value);

// Appends a member without the duplicate search of ordered_json's emplace;
// the caller knows the key is new.
void appendMember(Json& object, std::string key, Json value);

// A string that is not blank after trimming, trimmed; nothing otherwise.
std::optional<QString> nonBlankText(const Json* value);

}  // namespace quillory::migration
