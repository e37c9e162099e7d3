#pragma once
// How text looks in the reader and in the chapter editor: one immutable
// record of theme, fonts, sizes, spacing, margins, columns, background,
// header and footer, progress display and speech settings. Replace it with
// copyWith; never change a held state in place.

#include "shared/appearance/reader_theme_palette.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::reader {

enum class ReaderFontFamilyPreset { system, readingSerif, modernSans };
enum class ReaderTextAlign { left, center, right, justify };
enum class ReaderProgressMode { percentage, chapterPage, remainingPages };
enum class ReaderBackgroundTexture { none, paper, parchment, linen, sand, concrete };

// The background image path that means "the application's own background".
inline const QString kFollowAppBackground = QStringLiteral("__follow_app_background__");

// Fields that copyWith replaces. An unset member keeps the old value; for the
// three optional texts, a member set to std::nullopt inside clears it.
struct ReaderStyleChanges;

struct ReaderStyleState {
    ReaderThemePreset themePreset = ReaderThemePreset::followApp;
    ReaderFontFamilyPreset fontFamilyPreset = ReaderFontFamilyPreset::system;
    std::optional<QString> customFontFamily = QStringLiteral("lxgwwenkai");
    double fontSize = 24.0;
    double lineHeight = 1.6;
    // In em, 0 to 2.
    double paragraphSpacing = 1.0;
    double horizontalPadding = 28.0;
    bool immersive = true;
    double marginTop = 20.0;
    double marginBottom = 20.0;
    double marginLeft = 28.0;
    double marginRight = 28.0;
    double letterSpacing = 1.0;
    double wordSpacing = 0.0;
    // 100 to 900.
    double fontWeight = 400.0;
    ReaderTextAlign textAlign = ReaderTextAlign::justify;
    // First-line indent in characters, rounded where used.
    double textIndent = 2.0;
    bool textIndentEnabled = false;
    int maxColumnCount = 1;
    ReaderBackgroundTexture backgroundTexture = ReaderBackgroundTexture::none;
    std::optional<QString> backgroundImagePath = kFollowAppBackground;
    double backgroundOpacity = 0.15;
    double pageBrightness = 1.0;
    bool showHeader = true;
    bool showFooter = true;
    ReaderProgressMode progressMode = ReaderProgressMode::percentage;
    double ttsRate = 0.5;
    std::optional<QString> ttsVoiceName;
    bool ttsHighlightEnabled = false;
    double headerFontSize = 13.0;
    double footerFontSize = 11.0;

    // horizontalPadding, backgroundTexture, progressMode and the header and
    // footer font sizes are not among the changes: they keep their values.
    ReaderStyleState copyWith(const ReaderStyleChanges& changes) const;

    friend bool operator==(const ReaderStyleState&, const ReaderStyleState&) = default;
};

struct ReaderStyleChanges {
    std::optional<ReaderThemePreset> themePreset;
    std::optional<ReaderFontFamilyPreset> fontFamilyPreset;
    std::optional<std::optional<QString>> customFontFamily;
    std::optional<double> fontSize;
    std::optional<double> lineHeight;
    std::optional<double> paragraphSpacing;
    std::optional<bool> immersive;
    std::optional<double> marginTop;
    std::optional<double> marginBottom;
    std::optional<double> marginLeft;
    std::optional<double> marginRight;
    std::optional<double> letterSpacing;
    std::optional<double> wordSpacing;
    std::optional<double> fontWeight;
    std::optional<ReaderTextAlign> textAlign;
    std::optional<double> textIndent;
    std::optional<bool> textIndentEnabled;
    std::optional<int> maxColumnCount;
    std::optional<std::optional<QString>> backgroundImagePath;
    std::optional<double> backgroundOpacity;
    std::optional<double> pageBrightness;
    std::optional<bool> showHeader;
    std::optional<bool> showFooter;
    std::optional<double> ttsRate;
    std::optional<std::optional<QString>> ttsVoiceName;
    std::optional<bool> ttsHighlightEnabled;
};

QString readerFontFamilyPresetName(ReaderFontFamilyPreset preset);
QString readerTextAlignName(ReaderTextAlign align);
QString readerProgressModeName(ReaderProgressMode mode);
QString readerBackgroundTextureName(ReaderBackgroundTexture texture);
// The value whose name equals the text exactly; none for any other text.
std::optional<ReaderFontFamilyPreset> readerFontFamilyPresetByName(QStringView name);
std::optional<ReaderTextAlign> readerTextAlignByName(QStringView name);
std::optional<ReaderProgressMode> readerProgressModeByName(QStringView name);
std::optional<ReaderBackgroundTexture> readerBackgroundTextureByName(QStringView name);

// Stored spacings were once pixels: a value that is not finite gives 1.0, up
// to 4 is clamped to 0..2, above 4 up to 14 px gives 1.0, to 22 px 1.5, else 2.0.
double normalizeReaderParagraphSpacingEm(double value);
// The normalised spacing times the font size (24 when not finite or not above 0).
double resolveReaderParagraphSpacingPixelsFromValues(double fontSize, double paragraphSpacing);
double resolveReaderParagraphSpacingPixels(const ReaderStyleState& state);

}  // namespace quillory::reader
