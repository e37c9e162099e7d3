/*
 * Turns the loose JSON style of a cover text into the typed values it is drawn with, and its text
 * into the characters to lay out. resolve() first completes the style with
 * ensureCoverTextEffectDefaults, then reads the members through small helpers that fall back when
 * one is missing or of the wrong kind. The text functions split by grapheme cluster, so one
 * visible character stays one entry however many code units it takes.
 */
#include "features/cover/presentation/text_effects/cover_text_effect_style.h"

#include "core/text.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace quillory::cover {
namespace {

// The result refers into style or to one shared null value, so style must outlive every use of it.
const json::Json& textEffectMember(const json::Json& style, const char* key) {
    static const json::Json missing;
    const auto found = style.find(key);
    return found == style.end() ? missing : *found;
}

std::optional<double> textEffectNumber(const json::Json& style, const char* key) {
    return asDouble(textEffectMember(style, key));
}

// Only a JSON true counts; the number 1 or the text "true" reads as false.
bool textEffectTrue(const json::Json& style, const char* key) {
    const json::Json& value = textEffectMember(style, key);
    return value.is_boolean() && value.get<bool>();
}

QColor textEffectColor(const json::Json& style, const char* key, QRgb fallback) {
    return CoverStaticPreview::parseColor(textEffectMember(style, key)).value_or(QColor::fromRgba(fallback));
}

// The finder starts at 0 and gives -1 once no boundary is left; the end <= start test turns that
// into a stop instead of an endless loop. A letter with a combining accent comes out as one entry,
// and so does CR LF.
QStringList textEffectCharacters(const QString& text) {
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = finder.toNextBoundary();
        if (end <= start) break;
        characters << text.mid(start, end - start);
        start = end;
    }
    return characters;
}

QString withoutLineBreaks(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

}  // namespace

QColor coverTextColorAt(const QColor& color, double alpha) {
    QColor result = color;
    result.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return result;
}

CoverTextEffectStyle CoverTextEffectStyle::resolve(const json::Json& rawStyle, const QColor& defaultColor) {
    const json::Json style = ensureCoverTextEffectDefaults(rawStyle);
    CoverTextEffectStyle resolved;
    resolved.selection = coverTextStyleSelectionFromStyle(style);
    // A number below 1 is raised to 1; only a missing or non-numeric size becomes 24.
    resolved.fontSize = std::max(1.0, textEffectNumber(style, "fontSize").value_or(24));
    resolved.family = resolveCoverTextFontFamily(style);
    resolved.bold = textEffectTrue(style, "bold");
    resolved.italic = textEffectTrue(style, "italic");
    resolved.upper = textEffectTrue(style, "upper");
    const std::optional<QColor> fill = CoverStaticPreview::parseColor(textEffectMember(style, "fill"));
    resolved.fillColor = fill.value_or(defaultColor);
    // With a fill alpha of 0.5 and no opacity in the completed style, baseColor gets alpha 1.0
    // while fillColor keeps 0.5.
    resolved.baseColor =
        coverTextColorAt(resolved.fillColor, textEffectNumber(style, "opacity").value_or(1.0));
    resolved.strokeColor = textEffectColor(style, "strokeColor", 0xFF2B120A);
    resolved.gradientStartColor = textEffectColor(style, "gradientStartColor", 0xFFFFF1BA);
    resolved.gradientEndColor = textEffectColor(style, "gradientEndColor", 0xFFFF8B54);
    resolved.shadowColor = textEffectColor(style, "shadowColor", 0xFF000000);
    // Needs strokeColor resolved above, as a missing or unreadable label colour takes it.
    resolved.labelBackgroundColor = CoverStaticPreview::parseColor(textEffectMember(style, "labelBackgroundColor"))
                                        .value_or(resolved.strokeColor);
    resolved.effectStrength = textEffectNumber(style, "effectStrength").value_or(0.62);
    resolved.shapeStrength = textEffectNumber(style, "shapeStrength").value_or(0.55);
    resolved.arcDegrees = textEffectNumber(style, "arcDegrees").value_or(140);
    resolved.waveCycles = textEffectNumber(style, "waveCycles").value_or(1.25);
    const json::Json& amplitude = textEffectMember(style, "waveAmplitude");
    // Null or absent derives the height from shapeStrength, which must be set by now: 0.55 gives
    // 26 * 0.55 + 12 = 26.3. A present value that is no number gives 18.
    resolved.waveAmplitude =
        amplitude.is_null() ? 26 * resolved.shapeStrength + 12 : asDouble(amplitude).value_or(18);
    resolved.letterSpacing = textEffectNumber(style, "letterSpacing");
    resolved.lineHeight = textEffectNumber(style, "lineHeight");
    return resolved;
}

QString resolveCoverTextFontFamily(const json::Json& style) {
    const json::Json& value = style.is_object() ? textEffectMember(style, "fontFamily") : json::Json();
    const QString family = value.is_string() ? text::trimmed(json::toQString(value.get<std::string>())) : QString();
    // Compared after trimming but with case kept, so " none " is replaced while "None" stays as a
    // family name.
    if (family.isEmpty() || family == u"default" || family == u"system-default" || family == u"none") {
        return QStringLiteral("sans-serif");
    }
    return family;
}

QFont coverTextEffectFont(const CoverTextEffectStyle& style, int pixelSize) {
    QFont font;
    font.setFamilies({style.family, QString::fromLatin1(kCoverTextFallbackFamily)});
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic);
    // Outlines are drawn from the glyph paths; hinting would move them off the fill.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString coverTextDisplayTextForLayout(const QString& text, bool upper, CoverTextLayoutPreset layout) {
    // Upper-casing comes before splitting because it can change the length: "ß" becomes "SS" and
    // fills two rows.
    const QString shown = upper ? text.toUpper() : text;
    if (layout != CoverTextLayoutPreset::vertical) return shown;
    const QString compact = text::trimmed(withoutLineBreaks(shown));
    if (compact.isEmpty()) return shown;
    return textEffectCharacters(compact).join(u'\n');
}

// Not trimmed, unlike the straight mode: "A B" followed by a line break gives A, space and B in
// vertical layout, and the break as a fourth entry otherwise.
QStringList coverTextPathCharacters(const QString& text, bool upper, CoverTextLayoutPreset layout) {
    const QString shown = upper ? text.toUpper() : text;
    return textEffectCharacters(layout == CoverTextLayoutPreset::vertical ? withoutLineBreaks(shown) : shown);
}

// CR LF needs its own test, since textEffectCharacters keeps the pair as one entry.
bool isCoverTextLineBreak(const QString& character) {
    return character == u"\n" || character == u"\r" || character == u"\r\n";
}

}  // namespace quillory::cover
