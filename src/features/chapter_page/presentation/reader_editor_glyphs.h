#pragma once
// The outline icons of the writing screen's menus and drawer rows, drawn so
// they take the reading palette's colours at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::chapter_page {

enum class ReaderEditorGlyph {
    bookmark,
    bookmarkAdd,
    bookmarkRemove,
    pencil,
    sliders,
    palette,
    textFields,
    download,
    document,
    upload,
    history,
    locate,
    openElsewhere,
};

// A square icon of side logical pixels in colour.
QIcon readerEditorGlyphIcon(ReaderEditorGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::chapter_page
