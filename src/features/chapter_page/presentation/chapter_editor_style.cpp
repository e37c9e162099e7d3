/*
 * Turns the reader's settings into the values an editing view draws with, through free functions
 * that keep no state between calls. buildChapterEditorStyle passes the font, weight, spacing,
 * alignment and column count through the small resolvers, which replace blank or out-of-range
 * input, and copies sizes, line height and page margins unchanged. Colours come from the scheme
 * alone. buildEditorVisualStyleSignature works apart from this path: it joins the raw settings,
 * before any resolver has touched them, into a string for comparison.
 */
#include "features/chapter_page/presentation/chapter_editor_style.h"

#include "core/text.h"
#include "shared/appearance/app_color_scheme.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillory::chapter_page {

namespace {

using reader::ReaderFontFamilyPreset;
using reader::ReaderStyleState;
using reader::ReaderTextAlign;

Qt::Alignment chapterEditorAlignment(ReaderTextAlign align) {
    switch (align) {
    case ReaderTextAlign::left: return Qt::AlignLeft;
    case ReaderTextAlign::center: return Qt::AlignHCenter;
    case ReaderTextAlign::right: return Qt::AlignRight;
    case ReaderTextAlign::justify: return Qt::AlignJustify;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // it the function would end with no return value.
    return Qt::AlignLeft;
}

QString chapterEditorSignatureBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString resolveReaderFontFamily(const ReaderStyleState& style) {
    if (style.customFontFamily) {
        // A family of spaces only trims to empty and falls through to the preset, so it never
        // reaches the font as a name.
        const QString custom = text::trimmed(*style.customFontFamily);
        if (!custom.isEmpty()) {
            return custom;
        }
    }
    switch (style.fontFamilyPreset) {
    case ReaderFontFamilyPreset::system: return {};
    case ReaderFontFamilyPreset::readingSerif: return QStringLiteral("serif");
    case ReaderFontFamilyPreset::modernSans: return QStringLiteral("sans-serif");
    }
    return {};
}

int resolveReaderFontWeight(double weight) {
    // NaN would pass through the clamp and make the cast to int undefined. Infinities also get 400
    // here rather than the nearest bound.
    if (!std::isfinite(weight)) {
        return 400;
    }
    const double clamped = std::clamp(weight, 100.0, 900.0);
    // Rounds to the nearest hundred, halves upwards: 449 gives 4.49, then 4, so 400; 450 gives
    // 4.5, then 5, so 500.
    return static_cast<int>(std::round(clamped / 100.0)) * 100;
}

double resolveReaderEditorBodyWidth(int maxColumnCount) {
    // A count of 0 or less becomes 1 and takes the default width; 5 becomes 3 and gives 960.
    switch (std::clamp(maxColumnCount, 1, 3)) {
    case 2: return 820.0;
    case 3: return 960.0;
    default: return 680.0;
    }
}

std::pair<double, double> resolveEditorParagraphSpacingPadding(double spacingPixels) {
    // A NaN stays NaN through the clamp and fails the test below: no inset.
    const double clamped = std::clamp(spacingPixels, 0.0, 80.0);
    if (clamped > 0.0) {
        return {clamped, 0.0};
    }
    return {0.0, 0.0};
}

QString buildEditorVisualStyleSignature(const ReaderStyleState& style) {
    // Raw values make the signature finer than the drawn style: weights 400 and 410 differ here
    // though both resolve to 400. The fixed order tells equal numbers in different fields apart.
    const QStringList values{
        reader::readerThemePresetName(style.themePreset),
        QString::number(style.fontSize),
        QString::number(style.lineHeight),
        QString::number(style.paragraphSpacing),
        chapterEditorSignatureBool(style.textIndentEnabled),
        QString::number(style.textIndent),
        reader::readerTextAlignName(style.textAlign),
        QString::number(style.letterSpacing),
        QString::number(style.wordSpacing),
        QString::number(style.fontWeight),
        QString::number(style.marginLeft),
        QString::number(style.marginTop),
        QString::number(style.marginRight),
        QString::number(style.marginBottom),
        QString::number(style.maxColumnCount),
        style.customFontFamily.value_or(QString()),
        reader::readerFontFamilyPresetName(style.fontFamilyPreset),
    };
    return values.join(QLatin1Char('|'));
}

editor::EditorStyle buildChapterEditorStyle(const ReaderStyleState& style, bool compact,
                                            const appearance::AppColorScheme& scheme) {
    editor::EditorStyle result;
    result.fontFamily = resolveReaderFontFamily(style);
    result.fontWeight = resolveReaderFontWeight(style.fontWeight);
    result.fontPixelSize = style.fontSize;
    result.letterSpacing = style.letterSpacing;
    result.wordSpacing = style.wordSpacing;
    result.lineHeight = style.lineHeight;
    result.pageInsets = QMarginsF(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
    // The pair comes bottom first, while QMarginsF takes left, top, right, bottom, so the names
    // must keep this order. A spacing of 100 arrives as 80 below and 0 above.
    const auto [bottom, top] =
        resolveEditorParagraphSpacingPadding(reader::resolveReaderParagraphSpacingPixels(style));
    result.paragraphInsets = QMarginsF(0.0, top, 0.0, bottom);
    result.paragraphAlignment = chapterEditorAlignment(style.textAlign);
    // In compact mode the field keeps the default that EditorStyle gives it.
    if (!compact) {
        result.maxBodyWidth = resolveReaderEditorBodyWidth(style.maxColumnCount);
    }
    result.textColor = scheme.onSurface;
    result.linkColor = scheme.primary;
    result.codeBackground =
        scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    result.cursorColor = scheme.primary;
    result.cursorWidth = 2;
    result.selectionColor = appearance::withAlpha(scheme.primary, 0.18);
    return result;
}

}  // namespace quillory::chapter_page
