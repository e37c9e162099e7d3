#pragma once
// Holds the reader style of one screen and tells its watchers when it
// changes. The typesetting controls change it through one update operation
// per setting; loading and saving the style is the screen's business.
//
//     ReaderStyleController style(savedState);
//     connect(&style, &ReaderStyleController::changed, page, &Page::applyStyle);
//     style.updateFontSize(20);

#include "features/reader/domain/reader_style_state.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillory::reader {

class ReaderStyleController : public QObject {
    Q_OBJECT

public:
    // Starts from the default style.
    explicit ReaderStyleController(QObject* parent = nullptr);
    explicit ReaderStyleController(const ReaderStyleState& initialState, QObject* parent = nullptr);

    const ReaderStyleState& state() const { return state_; }

    // Stores the state and emits changed, unless it equals the held one.
    void updateState(const ReaderStyleState& state);

    void updateTheme(ReaderThemePreset preset);
    // Choosing a preset drops the custom font, which would otherwise win.
    void updateFontFamily(ReaderFontFamilyPreset preset);
    void updateCustomFontFamily(const std::optional<QString>& family);
    void updateFontSize(double fontSize);
    void updateLineHeight(double lineHeight);
    // Normalised first, so a pixel value from an old control still lands in em.
    void updateParagraphSpacing(double paragraphSpacing);
    void updateTextIndent(double textIndent);
    void updateTextIndentEnabled(bool enabled);
    void updateTextAlign(ReaderTextAlign align);
    void updateFontWeight(double fontWeight);
    void updateWordSpacing(double wordSpacing);
    void updateLetterSpacing(double letterSpacing);
    void updateMarginTop(double margin);
    void updateMarginBottom(double margin);
    void updateMarginLeft(double margin);
    void updateMarginRight(double margin);
    void updateMaxColumnCount(int count);
    void updateShowHeader(bool show);
    void updateShowFooter(bool show);
    void updateImmersive(bool immersive);
    void updateBackgroundImagePath(const std::optional<QString>& path);
    void updateBackgroundOpacity(double opacity);
    void updatePageBrightness(double brightness);
    void updateTtsRate(double rate);
    void updateTtsVoiceName(const std::optional<QString>& voiceName);
    void updateTtsHighlightEnabled(bool enabled);

Q_SIGNALS:
    void changed();

private:
    void apply(const ReaderStyleChanges& changes);

    ReaderStyleState state_;
};

}  // namespace quillory::reader
