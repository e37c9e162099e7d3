#pragma once
// How the block and character suggestion modes read AI payload values: text
// lists and objects taken leniently, and character payloads cleaned (gender,
// job, home and tags) so that the block stays readable as a character.

#include "core/json.h"

#include <QString>
#include <QStringList>

namespace quillory::story {

// A text gives itself trimmed (nothing when blank); a list its entries as
// text (null as the empty text), untrimmed, without the blank ones; anything
// else nothing.
QStringList coerceStringList(const json::Json& value);

// An object as it is; anything else the empty object.
json::Json coerceObjectMap(const json::Json& value);

// For any kind but "character" the payload unchanged. Otherwise a known
// "gender" takes its stored value and any other is dropped, "job" and "home"
// fold into "tags", normalised, or merged into the existing payload's
// job, home and tags when there is one.
json::Json sanitizeCharacterSuggestionPayload(const json::Json& payload, const QString& blockKind,
                                              const json::Json* existing = nullptr);

// StateError "Character suggestion payload is invalid." unless the payload
// reads as a character profile.
void requireReadableCharacterPayload(const json::Json& payload);

}  // namespace quillory::story
