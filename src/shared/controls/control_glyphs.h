#pragma once
// Drawn marks that are not icons of the icon set (icons come from
// appearance::AppIcon), and recolouring a monochrome icon.

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

namespace quillory::controls {

// An icon of side logical pixels drawn by paint on a 24 by 24 grid with a
// round 2-pixel pen in colour.
QIcon strokedGlyphIcon(const QColor& colour, int side, const std::function<void(QPainter&)>& paint);
// A monochrome icon repainted in colour (its shape kept by its alpha), side logical pixels square.
QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side);

}  // namespace quillory::controls
