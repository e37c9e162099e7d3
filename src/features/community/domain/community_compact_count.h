#pragma once
// How the community writes reader, view and work counts in little room:
// below 10,000 the digits, from there the ten-thousands with one decimal
// (rounded half up, on whole numbers so no binary fraction tips it) and "万".

#include <QString>

namespace quillory::community {

// 9999 → "9999", 10000 → "1.0万", 12345 → "1.2万", 99999 → "10.0万".
QString communityCompactCount(qint64 count);

}  // namespace quillory::community
