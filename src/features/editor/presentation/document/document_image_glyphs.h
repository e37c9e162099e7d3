#pragma once
// The icons of the image block's menus, drawn so they take the colour the
// menu asks for and stay sharp at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::editor {

enum class DocumentImageGlyph { Copy, AlignLeft, AlignCenter, AlignRight, LocalImage, Delete, ImageUrl, Image, Search };

// A square icon of side logical pixels in colour.
QIcon documentImageGlyphIcon(DocumentImageGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::editor
