#pragma once
// The small outline icons of the shared controls, drawn rather than loaded so
// they take any colour and stay sharp at any scale.

#include <QColor>
#include <QIcon>

namespace quillory::controls {

enum class ControlGlyph { Search, Back, Help, ExpandMore, Check, Copy };

// A square icon of side logical pixels in colour.
QIcon controlGlyphIcon(ControlGlyph glyph, const QColor& colour, int side);
// A monochrome icon repainted in colour (its shape kept by its alpha), side logical pixels square.
QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side);

}  // namespace quillory::controls
