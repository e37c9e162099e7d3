/*
 * Copies a reader style with chosen fields replaced, turns the enums declared beside it into names
 * and back, and works out paragraph spacing in em and in pixels. The lookups by name compare
 * against the same functions that produce the names, so each spelling stands in one place. Pixel
 * spacing is computed from the normalised em value, which lets a raw value from an older style
 * take the same path as a current one. Nothing here keeps state between calls.
 */
#include "features/reader/domain/reader_style_state.h"

#include <algorithm>
#include <cmath>

namespace quillory::reader {

namespace {

// Takes the change when there is one, else keeps the held value.
template <typename T>
T readerStyleChangedOr(const std::optional<T>& change, const T& held) {
    // For the optional texts T is itself std::optional<QString>, so *change may be an empty
    // optional. That is returned and clears the field, while an unset change keeps the held text.
    return change ? *change : held;
}

// Gives the first value whose name equals the text, with case counting: "Left" finds nothing where
// "left" does. A value left out of the caller's table could still be written by nameOf but not
// read back, so the table must grow with its enum.
template <typename Enum, std::size_t Count>
std::optional<Enum> readerStyleEnumByName(QStringView name, const Enum (&values)[Count],
                                          QString (*nameOf)(Enum)) {
    for (const Enum value : values) {
        if (name == nameOf(value)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

ReaderStyleState ReaderStyleState::copyWith(const ReaderStyleChanges& changes) const {
    // The full copy is what carries over the fields that have no change member. A member added to
    // ReaderStyleChanges needs its own line below, or setting it has no effect and gives no error.
    // Values are taken as given: a paragraphSpacing of 16 stays 16 here and is only mapped when it
    // is normalised.
    ReaderStyleState next = *this;
    next.themePreset = readerStyleChangedOr(changes.themePreset, themePreset);
    next.fontFamilyPreset = readerStyleChangedOr(changes.fontFamilyPreset, fontFamilyPreset);
    next.customFontFamily = readerStyleChangedOr(changes.customFontFamily, customFontFamily);
    next.fontSize = readerStyleChangedOr(changes.fontSize, fontSize);
    next.lineHeight = readerStyleChangedOr(changes.lineHeight, lineHeight);
    next.paragraphSpacing = readerStyleChangedOr(changes.paragraphSpacing, paragraphSpacing);
    next.immersive = readerStyleChangedOr(changes.immersive, immersive);
    next.marginTop = readerStyleChangedOr(changes.marginTop, marginTop);
    next.marginBottom = readerStyleChangedOr(changes.marginBottom, marginBottom);
    next.marginLeft = readerStyleChangedOr(changes.marginLeft, marginLeft);
    next.marginRight = readerStyleChangedOr(changes.marginRight, marginRight);
    next.letterSpacing = readerStyleChangedOr(changes.letterSpacing, letterSpacing);
    next.wordSpacing = readerStyleChangedOr(changes.wordSpacing, wordSpacing);
    next.fontWeight = readerStyleChangedOr(changes.fontWeight, fontWeight);
    next.textAlign = readerStyleChangedOr(changes.textAlign, textAlign);
    next.textIndent = readerStyleChangedOr(changes.textIndent, textIndent);
    next.textIndentEnabled = readerStyleChangedOr(changes.textIndentEnabled, textIndentEnabled);
    next.maxColumnCount = readerStyleChangedOr(changes.maxColumnCount, maxColumnCount);
    next.backgroundImagePath = readerStyleChangedOr(changes.backgroundImagePath, backgroundImagePath);
    next.backgroundOpacity = readerStyleChangedOr(changes.backgroundOpacity, backgroundOpacity);
    next.pageBrightness = readerStyleChangedOr(changes.pageBrightness, pageBrightness);
    next.showHeader = readerStyleChangedOr(changes.showHeader, showHeader);
    next.showFooter = readerStyleChangedOr(changes.showFooter, showFooter);
    next.ttsRate = readerStyleChangedOr(changes.ttsRate, ttsRate);
    next.ttsVoiceName = readerStyleChangedOr(changes.ttsVoiceName, ttsVoiceName);
    next.ttsHighlightEnabled = readerStyleChangedOr(changes.ttsHighlightEnabled, ttsHighlightEnabled);
    return next;
}

// The stored style document writes enums by name, so these strings are part of its format. After a
// renaming, a document with the old name would read as the default.
QString readerFontFamilyPresetName(ReaderFontFamilyPreset preset) {
    switch (preset) {
    case ReaderFontFamilyPreset::system: return QStringLiteral("system");
    case ReaderFontFamilyPreset::readingSerif: return QStringLiteral("readingSerif");
    case ReaderFontFamilyPreset::modernSans: return QStringLiteral("modernSans");
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case.
    // Getting here, say with a number cast to the enum, is undefined behaviour and does not
    // reliably give an empty name.
    Q_UNREACHABLE();
    return {};
}

QString readerTextAlignName(ReaderTextAlign align) {
    switch (align) {
    case ReaderTextAlign::left: return QStringLiteral("left");
    case ReaderTextAlign::center: return QStringLiteral("center");
    case ReaderTextAlign::right: return QStringLiteral("right");
    case ReaderTextAlign::justify: return QStringLiteral("justify");
    }
    Q_UNREACHABLE();
    return {};
}

QString readerProgressModeName(ReaderProgressMode mode) {
    switch (mode) {
    case ReaderProgressMode::percentage: return QStringLiteral("percentage");
    case ReaderProgressMode::chapterPage: return QStringLiteral("chapterPage");
    case ReaderProgressMode::remainingPages: return QStringLiteral("remainingPages");
    }
    Q_UNREACHABLE();
    return {};
}

QString readerBackgroundTextureName(ReaderBackgroundTexture texture) {
    switch (texture) {
    case ReaderBackgroundTexture::none: return QStringLiteral("none");
    case ReaderBackgroundTexture::paper: return QStringLiteral("paper");
    case ReaderBackgroundTexture::parchment: return QStringLiteral("parchment");
    case ReaderBackgroundTexture::linen: return QStringLiteral("linen");
    case ReaderBackgroundTexture::sand: return QStringLiteral("sand");
    case ReaderBackgroundTexture::concrete: return QStringLiteral("concrete");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ReaderFontFamilyPreset> readerFontFamilyPresetByName(QStringView name) {
    static constexpr ReaderFontFamilyPreset kValues[] = {
        ReaderFontFamilyPreset::system, ReaderFontFamilyPreset::readingSerif, ReaderFontFamilyPreset::modernSans};
    return readerStyleEnumByName(name, kValues, &readerFontFamilyPresetName);
}

std::optional<ReaderTextAlign> readerTextAlignByName(QStringView name) {
    static constexpr ReaderTextAlign kValues[] = {ReaderTextAlign::left, ReaderTextAlign::center,
                                                  ReaderTextAlign::right, ReaderTextAlign::justify};
    return readerStyleEnumByName(name, kValues, &readerTextAlignName);
}

std::optional<ReaderProgressMode> readerProgressModeByName(QStringView name) {
    static constexpr ReaderProgressMode kValues[] = {
        ReaderProgressMode::percentage, ReaderProgressMode::chapterPage, ReaderProgressMode::remainingPages};
    return readerStyleEnumByName(name, kValues, &readerProgressModeName);
}

// The text "none" is a found value, ReaderBackgroundTexture::none; an unknown or empty text gives
// std::nullopt. Callers must keep the two apart.
std::optional<ReaderBackgroundTexture> readerBackgroundTextureByName(QStringView name) {
    static constexpr ReaderBackgroundTexture kValues[] = {
        ReaderBackgroundTexture::none,  ReaderBackgroundTexture::paper, ReaderBackgroundTexture::parchment,
        ReaderBackgroundTexture::linen, ReaderBackgroundTexture::sand,  ReaderBackgroundTexture::concrete};
    return readerStyleEnumByName(name, kValues, &readerBackgroundTextureName);
}

double normalizeReaderParagraphSpacingEm(double value) {
    // Must come first: NaN fails every comparison below and would end up as 2.0, and negative
    // infinity would be clamped to 0.
    if (!std::isfinite(value)) {
        return 1.0;
    }
    // Values up to 4 count as em: 1.2 stays 1.2, 3.0 becomes 2.0 and -1 becomes 0. Results lie in
    // 0 to 2 and so come back unchanged from a second pass, which makes repeated normalising
    // harmless.
    if (value <= 4.0) {
        return std::clamp(value, 0.0, 2.0);
    }
    // Older styles stored the spacing in pixels at the then usual font sizes.
    if (value <= 14.0) {
        return 1.0;
    }
    // From here the value counts as pixels: 12 has already given 1.0, 18 gives 1.5 and 30 falls
    // through to 2.0.
    if (value <= 22.0) {
        return 1.5;
    }
    return 2.0;
}

double resolveReaderParagraphSpacingPixelsFromValues(double fontSize, double paragraphSpacing) {
    // The fallback equals the built-in fontSize of ReaderStyleState. With size 18 and a stored
    // spacing of 16 the result is 1.5 * 18 = 27 pixels; with size 0 it is 1.5 * 24 = 36.
    const double size = std::isfinite(fontSize) && fontSize > 0.0 ? fontSize : 24.0;
    return normalizeReaderParagraphSpacingEm(paragraphSpacing) * size;
}

double resolveReaderParagraphSpacingPixels(const ReaderStyleState& state) {
    return resolveReaderParagraphSpacingPixelsFromValues(state.fontSize, state.paragraphSpacing);
}

}  // namespace quillory::reader
