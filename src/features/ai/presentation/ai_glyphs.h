#pragma once
// The outline icons the AI views draw, on the 24 by 24 grid of the shared
// stroked glyphs, so they take the tone's colour at any size.

#include <QColor>
#include <QIcon>

namespace quillory::ai {

enum class AiGlyph { Sparkle, ErrorOutline, Warning, Document };

QIcon aiGlyphIcon(AiGlyph glyph, const QColor& colour, int side);

}  // namespace quillory::ai
