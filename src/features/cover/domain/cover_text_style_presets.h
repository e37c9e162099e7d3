#pragma once
// The three looks a cover text layer names in its style map: a layout
// ("layoutPreset"), an effect ("effectPreset") and a shape ("shapePreset"),
// with the defaults of every effect and shape parameter. Choosing a preset
// changes no other style value; the writers return a completed copy and
// never touch their input.

#include "core/json.h"

#include <QString>

#include <array>

namespace quillory::cover {

enum class CoverTextLayoutPreset { horizontal, vertical };

enum class CoverTextEffectPreset {
    plain,
    stroke,
    doubleStroke,
    gradient,
    shadow,
    neon,
    glossy,
    metallic,
    glitch,
    sliced,
    emboss,
    label,
};

enum class CoverTextShapePreset { straight, arcUp, arcDown, wave, circle, slopeUp, slopeDown, pinch, sCurve };

inline constexpr std::array kCoverTextLayoutPresets = {CoverTextLayoutPreset::horizontal,
                                                       CoverTextLayoutPreset::vertical};
inline constexpr std::array kCoverTextEffectPresets = {
    CoverTextEffectPreset::plain,    CoverTextEffectPreset::stroke,   CoverTextEffectPreset::doubleStroke,
    CoverTextEffectPreset::gradient, CoverTextEffectPreset::shadow,   CoverTextEffectPreset::neon,
    CoverTextEffectPreset::glossy,   CoverTextEffectPreset::metallic, CoverTextEffectPreset::glitch,
    CoverTextEffectPreset::sliced,   CoverTextEffectPreset::emboss,   CoverTextEffectPreset::label};
inline constexpr std::array kCoverTextShapePresets = {
    CoverTextShapePreset::straight,  CoverTextShapePreset::arcUp,   CoverTextShapePreset::arcDown,
    CoverTextShapePreset::wave,      CoverTextShapePreset::circle,  CoverTextShapePreset::slopeUp,
    CoverTextShapePreset::slopeDown, CoverTextShapePreset::pinch,   CoverTextShapePreset::sCurve};

struct CoverTextStyleSelection {
    CoverTextLayoutPreset layout = CoverTextLayoutPreset::horizontal;
    CoverTextEffectPreset effect = CoverTextEffectPreset::plain;
    CoverTextShapePreset shape = CoverTextShapePreset::straight;

    friend bool operator==(const CoverTextStyleSelection&, const CoverTextStyleSelection&) = default;
};

// The stored names ("horizontal", "doubleStroke", "sCurve", ...).
QString coverTextPresetName(CoverTextLayoutPreset preset);
QString coverTextPresetName(CoverTextEffectPreset preset);
QString coverTextPresetName(CoverTextShapePreset preset);
// The diagnostic form: the type name, a point and the stored name.
QString coverTextPresetText(CoverTextLayoutPreset preset);
QString coverTextPresetText(CoverTextEffectPreset preset);
QString coverTextPresetText(CoverTextShapePreset preset);

// Exact, case-sensitive reads; anything else gives the first value. "arc"
// is an older name of arcUp.
CoverTextLayoutPreset coverTextLayoutPresetFromStyle(const json::Json& style);
CoverTextEffectPreset coverTextEffectPresetFromStyle(const json::Json& style);
CoverTextShapePreset coverTextShapePresetFromStyle(const json::Json& style);
CoverTextStyleSelection coverTextStyleSelectionFromStyle(const json::Json& style);

// The localised chip labels.
QString coverTextEffectPresetLabel(CoverTextEffectPreset preset);
QString coverTextShapePresetLabel(CoverTextShapePreset preset);

// A copy of the style with every missing preset and parameter key added in
// its fixed order (numbers as reals); a key present with null keeps null.
// Anything but an object counts as the empty style.
json::Json ensureCoverTextEffectDefaults(const json::Json& style);

json::Json applyCoverTextLayoutPreset(const json::Json& style, CoverTextLayoutPreset preset);
json::Json applyCoverTextEffectPreset(const json::Json& style, CoverTextEffectPreset preset);
json::Json applyCoverTextShapePreset(const json::Json& style, CoverTextShapePreset preset);

}  // namespace quillory::cover
