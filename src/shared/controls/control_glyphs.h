#pragma once
// The small outline icons of the shared controls, drawn rather than loaded so
// they take any colour and stay sharp at any scale.

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

namespace quillory::controls {

enum class ControlGlyph { Search, Back, Help, ExpandMore, ExpandLess, Check, Copy, Close, Refresh };

// A square icon of side logical pixels in colour.
QIcon controlGlyphIcon(ControlGlyph glyph, const QColor& colour, int side);
// An icon of side logical pixels drawn by paint on a 24 by 24 grid with a
// round 2-pixel pen in colour; for glyph sets of other screens.
QIcon strokedGlyphIcon(const QColor& colour, int side, const std::function<void(QPainter&)>& paint);
// A monochrome icon repainted in colour (its shape kept by its alpha), side logical pixels square.
QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side);

}  // namespace quillory::controls
