#pragma once
// The reader's quick typesetting sheet: the font, the font size (13..32),
// the line height (1.4, 1.6, 1.8) and the paragraph spacing (1.0, 1.5, 2.0
// em). It starts from the style's values and hands every change to the
// page at once; the page applies and saves it. A catalogue font is set only
// once it has loaded; one that fails to load keeps the previous font, and a
// load that ends after the sheet closed is dropped.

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

inline constexpr double kReaderMinFontSize = 13;
inline constexpr double kReaderMaxFontSize = 32;

struct ReaderQuickTypesetActions {
    std::function<void(double)> fontSize;
    std::function<void(double)> lineHeight;
    std::function<void(double)> paragraphSpacing;
    std::function<void(ReaderFontFamilyPreset)> fontPreset;
    std::function<void(const std::optional<QString>&)> customFont;
};

class ReaderQuickTypesetSheet final : public QWidget {
    Q_OBJECT

public:
    ReaderQuickTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                            const controls::SharedPanelColors& colors, const ReaderStyleState& style,
                            ReaderQuickTypesetActions actions, QWidget* parent = nullptr);

    double draftFontSize() const { return fontSize_; }
    double draftLineHeight() const { return lineHeight_; }
    double draftParagraphSpacing() const { return paragraphSpacing_; }
    bool areFontOptionsReady() const { return optionsReady_; }
    const QList<ReaderQuickFontOption>& fontOptions() const { return options_; }
    // The font id the style names: "system-default" without a custom family.
    const QString& selectedFontId() const { return selectedFontId_; }
    // The id marked in the chooser; may name no option, then none is marked.
    QString resolveSelectedFontIdForOptions() const;
    const std::optional<QString>& loadingFontId() const { return loadingFontId_; }

    // Null until the font options are ready.
    appearance::SharedFontSwiper* fontSwiper() const { return swiper_; }
    panels::SharedPanelQuickStepper* fontSizeStepper() const { return stepper_; }
    panels::SharedPanelCompactSegmentPicker* lineHeightPicker() const { return lineHeightPicker_; }
    panels::SharedPanelCompactSegmentPicker* paragraphSpacingPicker() const { return spacingPicker_; }

    // By delta points within 13..32; the page hears the size even at a limit.
    void adjustFontSize(int delta);
    QCoro::Task<void> selectQuickFont(QString optionId);

private:
    static QCoro::Task<void> loadFontOptions(QPointer<ReaderQuickTypesetSheet> sheet, cover::CoverFontService* fonts);
    static QCoro::Task<void> loadAndApplyFont(QPointer<ReaderQuickTypesetSheet> sheet, cover::CoverFontService* fonts,
                                              ReaderQuickFontOption option);
    void showFontOptions(QList<ReaderQuickFontOption> options);
    void refresh();

    cover::CoverFontService& fonts_;
    appearance::SharedFontCardContext cardContext_;
    controls::SharedPanelColors colors_;
    ReaderQuickTypesetActions actions_;
    std::optional<QString> customFamily_;
    double fontSize_;
    double lineHeight_;
    double paragraphSpacing_;
    QList<ReaderQuickFontOption> options_;
    bool optionsReady_ = false;
    QString selectedFontId_;
    std::optional<QString> loadingFontId_;

    QVBoxLayout* fontSection_ = nullptr;
    appearance::SharedFontSwiper* swiper_ = nullptr;
    panels::SharedPanelQuickStepper* stepper_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* lineHeightPicker_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* spacingPicker_ = nullptr;
};

}  // namespace quillory::reader
