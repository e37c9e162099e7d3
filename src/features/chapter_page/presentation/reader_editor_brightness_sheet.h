#pragma once
// The writing page's brightness, theme and background sheet: a brightness
// slider in front of the shared appearance sheet in its writer scene. It
// keeps a working copy of the page's reading style and reports every change
// at once (styleChanged); it stores nothing.
//
//     auto* sheet = new ReaderEditorBrightnessSheet(images, palette, controller.state(), pick, showError);
//     connect(sheet, &ReaderEditorBrightnessSheet::styleChanged, &controller, &ReaderStyleController::updateState);

#include "features/reader/domain/reader_style_state.h"
#include "shared/appearance/reader_theme_palette.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace quillory::appearance {
class AppBackgroundImages;
class SharedAppearanceSheet;
}  // namespace quillory::appearance

namespace quillory::reader {
class ReaderStyleController;
}

namespace quillory::chapter_page {

inline constexpr QLatin1String kReaderEditorBrightnessSheetName{"reader-editor-brightness-sheet"};

inline constexpr double kReaderEditorMinBrightness = 0.35;
inline constexpr double kReaderEditorMaxBrightness = 1.0;

// Lets the author pick a picture and answers the path of its stored copy;
// none when the author cancels. A copy that fails throws or answers a blank path.
using ReaderEditorBackgroundPicker = std::function<QCoro::Task<std::optional<QString>>()>;
// Shows a short message on the page.
using ReaderEditorSheetMessage = std::function<void(const QString&)>;

// The hover texts of the shared sheet's theme and background cards, by id.
QString writerSharedThemeLabel(const QString& themeId);
QString writerSharedBackgroundLabel(const QString& backgroundId);

class ReaderEditorBrightnessSheet final : public QWidget {
    Q_OBJECT

public:
    // Steps of the brightness slider over 0.35..1.0; fine enough to read as stepless.
    static constexpr int kSliderSteps = 650;

    ReaderEditorBrightnessSheet(appearance::AppBackgroundImages& images, const reader::ReaderThemePalette& palette,
                                const reader::ReaderStyleState& style, ReaderEditorBackgroundPicker pickBackgroundImage,
                                ReaderEditorSheetMessage showError, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const reader::ReaderStyleState& style() const;
    // The stored brightness within 0.35..1.0 until the slider moves.
    double workingBrightness() const { return brightness_; }
    QSlider* brightnessSlider() const { return slider_; }
    appearance::SharedAppearanceSheet* appearanceSheet() const { return appearance_; }

    // Clamped to 0.35..1.0.
    void setBrightness(double brightness);

Q_SIGNALS:
    void styleChanged(const quillory::reader::ReaderStyleState& style);

private:
    static QCoro::Task<std::optional<QString>> pickBackground(QPointer<ReaderEditorBrightnessSheet> sheet,
                                                              ReaderEditorBackgroundPicker pick,
                                                              ReaderEditorSheetMessage showError);
    QWidget* buildBrightnessSection(const reader::ReaderThemePalette& palette);

    reader::ReaderStyleController* controller_;
    ReaderEditorBackgroundPicker pickBackgroundImage_;
    ReaderEditorSheetMessage showError_;
    double brightness_;
    QSlider* slider_ = nullptr;
    appearance::SharedAppearanceSheet* appearance_ = nullptr;
};

}  // namespace quillory::chapter_page
