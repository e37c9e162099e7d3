#pragma once
// The values a cover text effect draws with, read once from a completed
// style map: a value of the wrong kind counts as absent and takes its
// default, a colour text that is no colour takes its named fallback.

#include "core/json.h"
#include "features/cover/domain/cover_text_style_presets.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace quillory::cover {

// The application's own text font, behind every family a cover text names.
inline constexpr const char* kCoverTextFallbackFamily = "lxgwwenkai";

struct CoverTextEffectStyle {
    CoverTextStyleSelection selection;
    double fontSize = 24;
    QString family;
    bool bold = false;
    bool italic = false;
    bool upper = false;
    // The fill colour, else the default colour: with its alpha replaced by
    // "opacity" for the straight mode (base), as it stands for the path mode (fill).
    QColor baseColor;
    QColor fillColor;
    QColor strokeColor;
    QColor gradientStartColor;
    QColor gradientEndColor;
    QColor shadowColor;
    QColor labelBackgroundColor;
    // d and s.
    double effectStrength = 0.62;
    double shapeStrength = 0.55;
    double arcDegrees = 140;
    double waveAmplitude = 18;
    double waveCycles = 1.25;
    std::optional<double> letterSpacing;
    std::optional<double> lineHeight;

    // The derived sizes of the straight mode.
    double sizeF() const { return 2.1 * effectStrength + 1.1; }
    double sizeG() const { return 2.1 * effectStrength + 1.9; }
    double sizeH() const { return 16 * effectStrength + 4; }
    double sizeI() const { return 4.8 * effectStrength + 2; }

    // style is read through ensureCoverTextEffectDefaults first.
    static CoverTextEffectStyle resolve(const json::Json& style, const QColor& defaultColor);
};

// "sans-serif" for an absent, empty, "default", "system-default" or "none" family; else the trimmed text.
QString resolveCoverTextFontFamily(const json::Json& style);
// The style's family with the application font behind it, at the pixel size
// (whole pixels; callers scale the drawing for a fractional size), weight and slant.
QFont coverTextEffectFont(const CoverTextEffectStyle& style, int pixelSize);
// The colour with its red, green and blue kept and alpha replaced (0..1).
QColor coverTextColorAt(const QColor& color, double alpha);

// What the straight mode shows: upper-cased when asked; vertical: line
// breaks removed, trimmed and one character a line, unless nothing is left.
QString coverTextDisplayTextForLayout(const QString& text, bool upper, CoverTextLayoutPreset layout);
// The characters the path mode lays out one by one: upper-cased when asked,
// line breaks dropped in vertical layout (a character of their own otherwise).
QStringList coverTextPathCharacters(const QString& text, bool upper, CoverTextLayoutPreset layout);
// A line break, taken by the path mode as a character without glyphs.
bool isCoverTextLineBreak(const QString& character);

}  // namespace quillory::cover
