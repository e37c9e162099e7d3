#pragma once
// The line icons of the desktop chapter tree, drawn so they take any colour
// and stay sharp at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::desktop {

enum class DesktopTreeGlyph {
    chevronDown,
    chevronRight,
    openBook,   // the book row
    layers,     // a stage
    smallTree,  // a beat
    openFolder, // a group
    document,   // a chapter
    arrowUp,
    arrowDown,
    search,
    close,
    refresh,
    listAlt,
    accountTree,
    plus,
    moreHorizontal,
};

// A square icon of side logical pixels in colour.
QIcon desktopTreeGlyphIcon(DesktopTreeGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::desktop
