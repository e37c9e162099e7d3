#pragma once
// The reader's brightness and appearance sheet: a brightness slider over
// 0.1..1 above the shared theme and background sheet in its reader scene.
// Every choice goes to the page at once, which applies and saves it. When
// the page's style changes while the sheet is open, a new theme replaces the
// sheet's, and a new brightness replaces its own unless the slider is held.

#include "features/reader/domain/reader_style_state.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace quillory::appearance {
class AppBackgroundImages;
class SharedAppearanceSheet;
struct SharedAppearanceThemeOption;
struct SharedAppearanceBackgroundOption;
}  // namespace quillory::appearance

namespace quillory::reader {

inline constexpr double kReaderMinBrightness = 0.1;
inline constexpr double kReaderMaxBrightness = 1.0;

// Clamped to 0.1..1.0.
double readerNormalizeBrightness(double brightness);
// The hover texts of the shared sheet's cards.
QString readerSharedThemeLabel(const appearance::SharedAppearanceThemeOption& option);
QString readerSharedBackgroundLabel(const appearance::SharedAppearanceBackgroundOption& option);

struct ReaderBrightnessActions {
    std::function<void(ReaderThemePreset)> theme;
    std::function<void(double)> brightness;
    std::function<void(const std::optional<QString>&)> backgroundImagePath;
    std::function<void(double)> backgroundOpacity;
    // The stored path of a picked picture, or none.
    std::function<QCoro::Task<std::optional<QString>>()> pickBackgroundImage;
};

class ReaderBrightnessSheet final : public QWidget {
    Q_OBJECT

public:
    // Fine enough to read as stepless.
    static constexpr int kSliderSteps = 900;

    ReaderBrightnessSheet(appearance::AppBackgroundImages& images, const controls::SharedPanelColors& colors,
                          const ReaderStyleState& style, ReaderBrightnessActions actions, QWidget* parent = nullptr);

    double draftBrightness() const { return brightness_; }
    ReaderThemePreset draftTheme() const { return theme_; }
    bool isDragging() const { return dragging_; }
    QSlider* brightnessSlider() const { return slider_; }
    appearance::SharedAppearanceSheet* appearanceSheet() const { return appearance_; }

    // The page's new style.
    void setStyle(const ReaderStyleState& style);
    // As the shared sheet reports a chosen theme id.
    void chooseThemeId(const QString& themeId);

private:
    void showBrightness();
    void reportBrightness(double brightness);

    ReaderBrightnessActions actions_;
    double brightness_;
    ReaderThemePreset theme_;
    double stylePageBrightness_;
    bool dragging_ = false;
    QSlider* slider_ = nullptr;
    appearance::SharedAppearanceSheet* appearance_ = nullptr;
};

}  // namespace quillory::reader
