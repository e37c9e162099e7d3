#pragma once
// The language a writing action asks the model to write in: that of the
// chapter being written, read from its letters, or, with no letters to go
// by, the app's. Works carry no language of their own.

#include <QString>

namespace quillory::ai {

enum class WritingOutputLanguage { chinese, english };

// Chinese when Han characters make up at least a quarter of the letters
// (so names and terms in Latin letters do not tip a Chinese chapter);
// English when only other letters are found; the fallback when there are none.
WritingOutputLanguage detectWritingOutputLanguage(const QString& chapterText, WritingOutputLanguage fallback);
// The app's language as a writing language.
WritingOutputLanguage appWritingOutputLanguage();

}  // namespace quillory::ai
