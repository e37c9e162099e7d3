#pragma once
// Where the path mode of a cover text puts each character: the centre and
// the turn of every character along one of the eight curves, in both
// layouts, inside a box of W x H. Pure geometry, no drawing.

#include "features/cover/domain/cover_text_style_presets.h"

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace quillory::cover {

struct CoverTextPathParams {
    CoverTextShapePreset shape = CoverTextShapePreset::wave;
    CoverTextLayoutPreset layout = CoverTextLayoutPreset::horizontal;
    QSizeF box;
    double fontSize = 24;
    // Extra space after each character.
    double letterSpacing = 0;
    double shapeStrength = 0.55;
    double arcDegrees = 140;
    double waveAmplitude = 18;
    double waveCycles = 1.25;
};

struct CoverTextGlyphPlacement {
    QPointF centre;
    // Clockwise, the y axis pointing down.
    double angleDegrees = 0;
};

// The box of n characters (line breaks not counted) at the font size:
// max(max(n, 2) x 1.65 x size, 260) wide, max(5.6 x size, 220) high.
QSizeF coverTextPathBoxSize(int characterCount, double fontSize);

// One placement per character size (width and height of its fill run), in order.
std::vector<CoverTextGlyphPlacement> coverTextPathPlacements(const CoverTextPathParams& params,
                                                             const std::vector<QSizeF>& sizes);

}  // namespace quillory::cover
