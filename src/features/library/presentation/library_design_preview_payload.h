#pragma once
// How the design previews read a graph node's payload: its JSON parsed anew
// on every build, an empty object when it is not an object.

#include "core/json.h"
#include "data/database/tables.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillory::library {

// The payload object; empty when the text does not parse or is no object.
json::Json designPreviewPayloadOf(const database::StoryGraphNode& node);
// The member taken as text: a text as it is, any other value written as
// JSON; nothing when the member is missing or null.
std::optional<QString> designPreviewValueText(const json::Json& payload, std::string_view key);
// The member when it is a text, trimmed; empty for anything else.
QString designPreviewTrimmedText(const json::Json& payload, std::string_view key);

}  // namespace quillory::library
