#pragma once
// Ids are version-4 UUIDs written as text without braces.

#include <QString>

namespace quillory {

QString newUuidText();

}  // namespace quillory
