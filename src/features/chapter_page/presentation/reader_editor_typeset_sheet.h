#pragma once
// The writing page's typesetting sheet: the font, the font size, the line
// height and the paragraph spacing. It keeps a working copy of the page's
// reading style and reports every change at once (styleChanged); it stores
// nothing, so closing it keeps every change.
//
//     auto* sheet = new ReaderEditorTypesetSheet(fonts, cardContext, palette, controller.state());
//     connect(sheet, &ReaderEditorTypesetSheet::styleChanged, &controller, &ReaderStyleController::updateState);

#include "features/reader/application/reader_quick_font_options.h"
#include "features/reader/domain/reader_style_state.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/appearance/reader_theme_palette.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quillory::cover {
class CoverFontService;
}

namespace quillory::panels {
class SharedPanelCompactSegmentPicker;
class SharedPanelQuickStepper;
}  // namespace quillory::panels

namespace quillory::reader {
class ReaderStyleController;
}

namespace quillory::chapter_page {

inline constexpr QLatin1String kReaderEditorTypesetSheetName{"reader-editor-typeset-sheet"};

inline constexpr double kReaderEditorMinFontSize = 14;
inline constexpr double kReaderEditorMaxFontSize = 32;

// One entry of the sheet's font list: the reader's quick sheet lists the same fonts.
using ReaderEditorFontOption = reader::ReaderQuickFontOption;

class ReaderEditorTypesetSheet final : public QWidget {
    Q_OBJECT

public:
    ReaderEditorTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                             const reader::ReaderThemePalette& palette, const reader::ReaderStyleState& style,
                             QWidget* parent = nullptr);

    const reader::ReaderStyleState& style() const;

    bool areFontOptionsReady() const { return optionsReady_; }
    const QList<ReaderEditorFontOption>& fontOptions() const { return options_; }
    // The id marked in the chooser; may name no option, then none is marked.
    QString resolveSelectedFontId() const;
    const std::optional<QString>& loadingFontId() const { return loadingFontId_; }

    // Null until the font options are ready.
    appearance::SharedFontSwiper* fontSwiper() const { return swiper_; }
    panels::SharedPanelQuickStepper* fontSizeStepper() const { return stepper_; }
    panels::SharedPanelCompactSegmentPicker* lineHeightPicker() const { return lineHeight_; }
    panels::SharedPanelCompactSegmentPicker* paragraphSpacingPicker() const { return paragraphSpacing_; }

    // By delta points, kept within 14..32.
    void adjustFontSize(int delta);
    // A system font applies at once; another one once its family is loaded,
    // and a font that cannot be loaded changes nothing. Of overlapping
    // loads, the one that finishes last wins.
    QCoro::Task<void> selectFont(QString optionId);

Q_SIGNALS:
    void styleChanged(const quillory::reader::ReaderStyleState& style);

private:
    static QCoro::Task<void> loadFontOptions(QPointer<ReaderEditorTypesetSheet> sheet, cover::CoverFontService* fonts);
    static QCoro::Task<void> loadAndApplyFont(QPointer<ReaderEditorTypesetSheet> sheet, cover::CoverFontService* fonts,
                                              ReaderEditorFontOption option);
    QString selectedFontIdFromStyle() const;
    void showFontOptions(QList<ReaderEditorFontOption> options);
    void refresh();

    cover::CoverFontService& fonts_;
    appearance::SharedFontCardContext cardContext_;
    controls::SharedPanelColors colors_;
    reader::ReaderStyleController* controller_;
    QList<ReaderEditorFontOption> options_;
    bool optionsReady_ = false;
    QString selectedFontId_;
    std::optional<QString> loadingFontId_;

    QVBoxLayout* fontSection_ = nullptr;
    appearance::SharedFontSwiper* swiper_ = nullptr;
    panels::SharedPanelQuickStepper* stepper_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* lineHeight_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* paragraphSpacing_ = nullptr;
};

}  // namespace quillory::chapter_page
