#pragma once
// Caret steps through text by grapheme cluster (an emoji with its modifiers,
// a letter with its combining marks) and by word, as QTextBoundaryFinder
// (Unicode UAX #29) finds them. Offsets are UTF-16 code units.

#include <QStringView>

namespace quillory::editor::boundaries {

// The grapheme boundary before / after offset (0 / length at the ends).
int previousGrapheme(QStringView text, int offset);
int nextGrapheme(QStringView text, int offset);
// The start of the word before offset, skipping white space and punctuation
// between (ctrl+backspace); the end of the word after offset (ctrl+delete).
int previousWordStart(QStringView text, int offset);
int nextWordEnd(QStringView text, int offset);

}  // namespace quillory::editor::boundaries
