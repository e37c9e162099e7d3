#pragma once
// How the context builders read the JSON payloads of story rows: leniently,
// so a broken payload reads as an empty one.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <string_view>

namespace quillory::ai {

// The text as a JSON object; any other value, and text that is not JSON, is
// an empty object.
nlohmann::ordered_json decodePayloadMap(const QString& text);

// The member trimmed when it is text; empty otherwise.
QString payloadText(const nlohmann::ordered_json& payload, std::string_view key);

}  // namespace quillory::ai
