#pragma once
// The outline icons of the library pages, drawn so they take any colour and
// stay sharp at any scale. The Filled variants mark a selected destination.

#include <QColor>
#include <QIcon>

namespace quillory::library {

enum class LibraryGlyph {
    openBook,     // long novel
    articlePage,  // medium-short work
    bookStack,    // e-book
    notesPage,    // article
    pencil,
    lock,
    home,
    homeFilled,
    archive,
    archiveFilled,
    trash,
    trashFilled,
    person,
    settings,
    folderOff,
    add,
    more,
    book,  // the rail's emblem
};

// A square icon of side logical pixels in colour.
QIcon libraryGlyphIcon(LibraryGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::library
