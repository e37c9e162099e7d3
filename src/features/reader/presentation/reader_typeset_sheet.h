#pragma once
// The typesetting sheet of the reader and of the writing page: the font, the
// font size (up to 32), the line height (1.4, 1.6, 1.8) and the paragraph
// spacing (1.0, 1.5, 2.0 em). It keeps a working copy of the style, hands
// every change to its page at once (the actions, and styleChanged when the
// style moved) and stores nothing. A catalogue font is set only once it has
// loaded; one that fails to load keeps the previous font, and a load that
// ends after the sheet closed is dropped. Each page gives its look: names,
// texts, the smallest size and the spacing.

#include "features/reader/application/reader_quick_font_options.h"
#include "features/reader/domain/reader_style_state.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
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

inline constexpr double kReaderTypesetMaxFontSize = 32;

struct ReaderTypesetActions {
    std::function<void(double)> fontSize;
    std::function<void(double)> lineHeight;
    std::function<void(double)> paragraphSpacing;
    std::function<void(ReaderFontFamilyPreset)> fontPreset;
    std::function<void(const std::optional<QString>&)> customFont;
};

struct ReaderTypesetSheetLook {
    // The sheet is "<prefix>-sheet"; its parts "<prefix>-fonts", "-size",
    // "-line-height", "-paragraph-spacing" and "-font-swiper".
    QString objectPrefix;
    QString fontTitle;
    QString fontSizeLabel;
    double minFontSize = 13;
    // Below the font chooser, before the size.
    int gapAfterFonts = 0;
    int extraBottomSpace = 20;
};

class ReaderTypesetSheet : public QWidget {
    Q_OBJECT

public:
    ReaderTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                       const controls::SharedPanelColors& colors, const ReaderStyleState& style,
                       ReaderTypesetSheetLook look, ReaderTypesetActions actions, QWidget* parent = nullptr);

    // The working copy, with every change made here.
    const ReaderStyleState& style() const;

    bool areFontOptionsReady() const { return optionsReady_; }
    const QList<ReaderQuickFontOption>& fontOptions() const { return options_; }
    // The font id the style names: "system-default" without a custom family.
    const QString& selectedFontId() const { return selectedFontId_; }
    // The id marked in the chooser; may name no option, then none is marked.
    QString resolveSelectedFontId() const;
    const std::optional<QString>& loadingFontId() const { return loadingFontId_; }

    // Null until the font options are ready.
    appearance::SharedFontSwiper* fontSwiper() const { return swiper_; }
    panels::SharedPanelQuickStepper* fontSizeStepper() const { return stepper_; }
    panels::SharedPanelCompactSegmentPicker* lineHeightPicker() const { return lineHeight_; }
    panels::SharedPanelCompactSegmentPicker* paragraphSpacingPicker() const { return paragraphSpacing_; }

    // By delta points within the look's smallest size and 32; the page hears
    // the size even at a limit.
    void adjustFontSize(int delta);
    // A system font applies at once; another one once its family is loaded,
    // and a font that cannot be loaded changes nothing. Of overlapping
    // loads, the one that finishes last wins.
    QCoro::Task<void> selectFont(QString optionId);

Q_SIGNALS:
    void styleChanged(const quillory::reader::ReaderStyleState& style);

private:
    static QCoro::Task<void> loadFontOptions(QPointer<ReaderTypesetSheet> sheet, cover::CoverFontService* fonts);
    static QCoro::Task<void> loadAndApplyFont(QPointer<ReaderTypesetSheet> sheet, cover::CoverFontService* fonts,
                                              ReaderQuickFontOption option);
    QString fontIdOfFamily() const;
    void showFontOptions(QList<ReaderQuickFontOption> options);
    void refresh();

    cover::CoverFontService& fonts_;
    appearance::SharedFontCardContext cardContext_;
    controls::SharedPanelColors colors_;
    ReaderTypesetSheetLook look_;
    ReaderTypesetActions actions_;
    ReaderStyleController* controller_;
    QList<ReaderQuickFontOption> options_;
    bool optionsReady_ = false;
    QString selectedFontId_;
    std::optional<QString> loadingFontId_;

    QVBoxLayout* fontSection_ = nullptr;
    appearance::SharedFontSwiper* swiper_ = nullptr;
    panels::SharedPanelQuickStepper* stepper_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* lineHeight_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* paragraphSpacing_ = nullptr;
};

}  // namespace quillory::reader
