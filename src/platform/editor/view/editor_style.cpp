/*
 * Builds a QFont from the style's values, keeping Qt's default family when none is set.
 */
#include "platform/editor/view/editor_style.h"

namespace quillory::editor {

QFont EditorStyle::font() const {
    QFont font;
    if (!fontFamily.isEmpty()) {
        font.setFamily(fontFamily);
    }
    font.setWeight(static_cast<QFont::Weight>(fontWeight));
    // QFont needs a positive pixel size; 0.4 rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, qRound(fontPixelSize)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setWordSpacing(wordSpacing);
    return font;
}

}  // namespace quillory::editor
