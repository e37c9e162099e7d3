#pragma once
// Recolouring a monochrome icon, such as a sign-in provider's mark.

#include <QColor>
#include <QIcon>

namespace quillory::controls {

// A monochrome icon repainted in colour (its shape kept by its alpha), side logical pixels square.
QIcon tintedIcon(const QIcon& icon, const QColor& colour, int side);

}  // namespace quillory::controls
