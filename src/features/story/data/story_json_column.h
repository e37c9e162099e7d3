#pragma once
// The story tables keep their payloads and settings in JSON text columns.

#include "core/json.h"

#include <QString>

namespace quillory::story {

// An object as it is, any other JSON value as an empty object; text that is
// not JSON throws StoryJsonFormatError.
json::Json decodeStoredObject(const QString& text);

}  // namespace quillory::story
