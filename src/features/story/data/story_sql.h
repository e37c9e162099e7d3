#pragma once
// SQL fragments that the story stores share.

#include <QString>

namespace quillory::story::sql {

inline const QString kChaptersTable = QStringLiteral("story_chapters");
inline const QString kById = QStringLiteral("id = ?");
inline const QString kWhereId = QStringLiteral("WHERE id = ?");

}  // namespace quillory::story::sql
