/*
 * Funnels every setting through one path: an update operation names the single field it changes,
 * apply merges it into a copy of the held style, and updateState stores the result and signals
 * only on a real difference. Watchers receive no payload and read the new style from state().
 */
#include "features/reader/application/reader_style_controller.h"

namespace quillory::reader {

// The optional texts are wrapped explicitly: a bare std::nullopt in a change
// would mean "keep", not "clear".

ReaderStyleController::ReaderStyleController(QObject* parent) : QObject(parent) {}

// Nothing is emitted for the initial style, so a watcher has to read state() once itself.
ReaderStyleController::ReaderStyleController(const ReaderStyleState& initialState, QObject* parent)
    : QObject(parent), state_(initialState) {}

void ReaderStyleController::updateState(const ReaderStyleState& state) {
    // Setting a value that is already held ends here. This also stops a control that writes back
    // in response to changed from looping.
    if (state == state_) {
        return;
    }
    // Stored before the signal, since directly connected slots run inside the emit and must
    // already see the new style.
    state_ = state;
    Q_EMIT changed();
}

// The changes are merged into a copy, leaving state_ untouched until updateState has compared the
// two.
void ReaderStyleController::apply(const ReaderStyleChanges& changes) { updateState(state_.copyWith(changes)); }

void ReaderStyleController::updateTheme(ReaderThemePreset preset) { apply({.themePreset = preset}); }

void ReaderStyleController::updateFontFamily(ReaderFontFamilyPreset preset) {
    // Both fields travel in one change, so watchers get one signal and never see the new preset
    // paired with the old custom font. The empty inner optional fills the outer one and therefore
    // clears the font.
    apply({.fontFamilyPreset = preset, .customFontFamily = std::optional<QString>()});
}

void ReaderStyleController::updateCustomFontFamily(const std::optional<QString>& family) {
    // The outer optional says that the field changes, the inner one to what: a family name sets
    // it, an empty optional clears it. The preset stays as it was.
    apply({.customFontFamily = std::optional<std::optional<QString>>(family)});
}

void ReaderStyleController::updateFontSize(double fontSize) { apply({.fontSize = fontSize}); }

void ReaderStyleController::updateLineHeight(double lineHeight) { apply({.lineHeight = lineHeight}); }

void ReaderStyleController::updateParagraphSpacing(double paragraphSpacing) {
    // The one numeric setting converted here; the others are handed to copyWith as they come.
    apply({.paragraphSpacing = normalizeReaderParagraphSpacingEm(paragraphSpacing)});
}

void ReaderStyleController::updateTextIndent(double textIndent) { apply({.textIndent = textIndent}); }

// Kept apart from the indent's width, so switching the indent off and on again does not lose the
// chosen width.
void ReaderStyleController::updateTextIndentEnabled(bool enabled) { apply({.textIndentEnabled = enabled}); }

void ReaderStyleController::updateTextAlign(ReaderTextAlign align) { apply({.textAlign = align}); }

void ReaderStyleController::updateFontWeight(double fontWeight) { apply({.fontWeight = fontWeight}); }

void ReaderStyleController::updateWordSpacing(double wordSpacing) { apply({.wordSpacing = wordSpacing}); }

void ReaderStyleController::updateLetterSpacing(double letterSpacing) { apply({.letterSpacing = letterSpacing}); }

void ReaderStyleController::updateMarginTop(double margin) { apply({.marginTop = margin}); }

void ReaderStyleController::updateMarginBottom(double margin) { apply({.marginBottom = margin}); }

void ReaderStyleController::updateMarginLeft(double margin) { apply({.marginLeft = margin}); }

void ReaderStyleController::updateMarginRight(double margin) { apply({.marginRight = margin}); }

void ReaderStyleController::updateMaxColumnCount(int count) { apply({.maxColumnCount = count}); }

void ReaderStyleController::updateShowHeader(bool show) { apply({.showHeader = show}); }

void ReaderStyleController::updateShowFooter(bool show) { apply({.showFooter = show}); }

void ReaderStyleController::updateImmersive(bool immersive) { apply({.immersive = immersive}); }

void ReaderStyleController::updateBackgroundImagePath(const std::optional<QString>& path) {
    // Wrapped twice so that an empty path removes the image instead of keeping it.
    apply({.backgroundImagePath = std::optional<std::optional<QString>>(path)});
}

void ReaderStyleController::updateBackgroundOpacity(double opacity) { apply({.backgroundOpacity = opacity}); }

void ReaderStyleController::updatePageBrightness(double brightness) { apply({.pageBrightness = brightness}); }

void ReaderStyleController::updateTtsRate(double rate) { apply({.ttsRate = rate}); }

void ReaderStyleController::updateTtsVoiceName(const std::optional<QString>& voiceName) {
    // As with the image path, an empty name clears the chosen voice.
    apply({.ttsVoiceName = std::optional<std::optional<QString>>(voiceName)});
}

void ReaderStyleController::updateTtsHighlightEnabled(bool enabled) { apply({.ttsHighlightEnabled = enabled}); }

}  // namespace quillory::reader

#include "moc_reader_style_controller.cpp"
