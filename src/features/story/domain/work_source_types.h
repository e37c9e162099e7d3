#pragma once
// Where a work came from, as stored in its source type.

#include <QString>

namespace quillory::story {

// The built-in sample novel.
inline const QString kModelEssaySourceType = QStringLiteral("model_essay");

}  // namespace quillory::story
