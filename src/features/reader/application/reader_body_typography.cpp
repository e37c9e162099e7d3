/*
 * Turns the reader's style values into the fonts, line boxes, bands and spacing that pages are
 * measured and drawn with. The strut and the text style take family and weight from the same two
 * resolvers, so they agree for one style. The functions keep no state: equal styles give equal
 * results, and the signature condenses the style values into one number for comparison.
 */
#include "features/reader/application/reader_body_typography.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

double ReaderBodyStrutStyle::lineBoxHeight() const { return std::max(1.0, fontSize * heightFactor); }

QFont ReaderBodyTextStyle::font() const {
    QFont result;
    if (family) {
        result.setFamilies({*family});
        // The hint steers Qt to a face of the right kind when no installed family bears this
        // generic name.
        if (*family == QLatin1String("serif")) {
            result.setStyleHint(QFont::Serif);
        } else if (*family == QLatin1String("sans-serif")) {
            result.setStyleHint(QFont::SansSerif);
        }
    }
    // The glyph size is a whole pixel while the line box keeps the fraction: 17.5 sets an 18 pixel
    // font, yet at factor 1.6 the line is 28 high.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(italic);
    result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    result.setWordSpacing(wordSpacing);
    // Pages are measured in logical pixels; hinting would move glyphs between
    // the measuring and the drawing scale.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

std::optional<QString> resolveReaderBodyFontFamily(const ReaderStyleState& style) {
    // An empty custom family counts as none and leaves the choice to the preset.
    if (style.customFontFamily && !style.customFontFamily->isEmpty()) {
        return style.customFontFamily;
    }
    switch (style.fontFamilyPreset) {
    case ReaderFontFamilyPreset::readingSerif:
        return QStringLiteral("serif");
    case ReaderFontFamilyPreset::modernSans:
        return QStringLiteral("sans-serif");
    case ReaderFontFamilyPreset::system:
        break;
    }
    return std::nullopt;
}

// 450 gives 500. No comparison holds for NaN, so it ends at 400 just as 950 does.
int resolveReaderFontWeight(const ReaderStyleState& style) {
    for (int weight = 100; weight <= 900; weight += 100) {
        if (weight >= style.fontWeight) {
            return weight;
        }
    }
    return 400;
}

ReaderBodyStrutStyle buildReaderBodyStrutStyle(const ReaderStyleState& style) {
    ReaderBodyStrutStyle strut;
    strut.family = resolveReaderBodyFontFamily(style);
    strut.fontSize = style.fontSize;
    strut.heightFactor = style.lineHeight;
    strut.weight = resolveReaderFontWeight(style);
    return strut;
}

ReaderBodyTextStyle buildReaderBodyTextStyle(const QColor& textColor, const ReaderStyleState& style) {
    ReaderBodyTextStyle text;
    text.family = resolveReaderBodyFontFamily(style);
    text.fontSize = style.fontSize;
    text.weight = resolveReaderFontWeight(style);
    text.color = textColor;
    text.letterSpacing = style.letterSpacing;
    text.wordSpacing = style.wordSpacing;
    text.heightFactor = style.lineHeight;
    return text;
}

// At line height 1.6, size 16 gives about 4.1, size 24 about 7.3 with the extra share, and size 40
// is cut from 12.16 to 10.
double resolveReaderOverflowGuard(const ReaderStyleState& style) {
    const double box = style.lineHeight * style.fontSize;
    const double extra = style.fontSize >= 24 ? 0.03 * box : 0.0;
    return std::clamp(0.16 * box + extra, 3.0, 10.0);
}

// A header font of 12 gives 29.6.
double readerHeaderBandHeight(const ReaderStyleState& style) {
    return style.showHeader ? style.headerFontSize * 1.8 + 8 : 0.0;
}

double readerFooterBandHeight(const ReaderStyleState& style) {
    return style.showFooter ? style.footerFontSize * 1.8 + 8 : 0.0;
}

int resolveReaderIndentCount(const ReaderStyleState& style) {
    // Tested before rounding, because lround has no defined result for NaN or infinity. 1.5
    // becomes 2 and a negative indent 0.
    if (!style.textIndentEnabled || !std::isfinite(style.textIndent)) {
        return 0;
    }
    return std::max(0, static_cast<int>(std::lround(style.textIndent)));
}

// A style value that newly affects the layout has to be mixed in here, or changing it leaves the
// signature the same. Different styles can in principle share a signature.
std::size_t readerPaginationSignature(const ReaderStyleState& style) {
    std::size_t seed = 0;
    // Each step depends on the seed so far, so order counts and swapping two margins changes the
    // result.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(static_cast<std::size_t>(style.fontFamilyPreset));
    // The + 1 keeps a family whose hash is 0 apart from no family at all.
    mix(style.customFontFamily ? qHash(*style.customFontFamily) + 1 : 0);
    for (const double value : {style.fontSize, style.lineHeight, style.paragraphSpacing, style.marginTop,
                               style.marginBottom, style.marginLeft, style.marginRight, style.letterSpacing,
                               style.wordSpacing, style.fontWeight}) {
        mix(qHash(value));
    }
    mix(static_cast<std::size_t>(style.textAlign));
    mix(qHash(style.textIndent));
    mix(style.textIndentEnabled ? 1 : 0);
    mix(static_cast<std::size_t>(style.maxColumnCount));
    mix(style.showHeader ? 1 : 0);
    mix(style.showFooter ? 1 : 0);
    mix(qHash(style.headerFontSize));
    mix(qHash(style.footerFontSize));
    return seed;
}

}  // namespace quillory::reader
