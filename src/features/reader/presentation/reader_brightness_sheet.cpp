/*
 * Puts a brightness slider on top of the shared theme and background sheet and passes each choice
 * on through the caller's actions. Changes go out through reportBrightness, chooseThemeId and the
 * option callbacks; the owner's style comes back in through setStyle. The sheet keeps two
 * brightness values, the normalised one the slider shows and the raw one last seen in a style, and
 * compares only the raw ones to tell whether the style really changed.
 */
#include "features/reader/presentation/reader_brightness_sheet.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "l10n/localized_text.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_slider_card.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {
namespace {

// The share of the allowed range, rounded to the nearest step: a brightness halfway between the
// bounds lands on half of kSliderSteps. Normalising first keeps the result within the slider's
// range.
int sliderPosition(double brightness) {
    const double span = kReaderMaxBrightness - kReaderMinBrightness;
    return int(std::lround((readerNormalizeBrightness(brightness) - kReaderMinBrightness) / span *
                           ReaderBrightnessSheet::kSliderSteps));
}

// The inverse of sliderPosition, exact only at the steps. The product with span is a double, so no
// integer division cuts the result down.
double brightnessAt(int position) {
    const double span = kReaderMaxBrightness - kReaderMinBrightness;
    return kReaderMinBrightness + span * position / ReaderBrightnessSheet::kSliderSteps;
}

}  // namespace

double readerNormalizeBrightness(double brightness) {
    // Tested before the clamp, because clamping a NaN would return the NaN. Both infinities also
    // end at the maximum, even the negative one.
    if (!std::isfinite(brightness)) return kReaderMaxBrightness;
    return std::clamp(brightness, kReaderMinBrightness, kReaderMaxBrightness);
}

QString readerSharedThemeLabel(const appearance::SharedAppearanceThemeOption& option) {
    // The table is built once and holds keys rather than texts, so each call looks the text up
    // again.
    static const QList<QPair<ReaderThemePreset, QLatin1String>> keys{
        {ReaderThemePreset::followApp, QLatin1String("writerThemeFollowApp")},
        {ReaderThemePreset::classicLight, QLatin1String("themeClassicLight")},
        {ReaderThemePreset::warmPaper, QLatin1String("themeWarmPaper")},
        {ReaderThemePreset::freshMorning, QLatin1String("themeFreshMorning")},
        {ReaderThemePreset::greenField, QLatin1String("themeGreenField")},
        {ReaderThemePreset::cherryRain, QLatin1String("themeCherryRain")},
        {ReaderThemePreset::skyNote, QLatin1String("themeSkyNote")},
        {ReaderThemePreset::nightVoyage, QLatin1String("themeNightVoyage")},
        {ReaderThemePreset::highContrast, QLatin1String("themeHighContrast")},
        {ReaderThemePreset::fresh, QLatin1String("writerThemeFresh")},
        {ReaderThemePreset::warm, QLatin1String("writerThemeWarm")},
        {ReaderThemePreset::dark, QLatin1String("writerThemeDark")},
        {ReaderThemePreset::gray, QLatin1String("writerThemeGray")},
        {ReaderThemePreset::sepia, QLatin1String("writerThemeSepia")},
        {ReaderThemePreset::grass, QLatin1String("writerThemeGrass")},
        {ReaderThemePreset::cherry, QLatin1String("writerThemeCherry")},
        {ReaderThemePreset::sky, QLatin1String("writerThemeSky")},
        {ReaderThemePreset::solarized, QLatin1String("writerThemeSolarized")},
        {ReaderThemePreset::gruvbox, QLatin1String("writerThemeGruvbox")},
        {ReaderThemePreset::contrast, QLatin1String("writerThemeContrast")},
    };
    for (const auto& [preset, key] : keys) {
        if (preset == option.readerPreset) return l10n::textOf(QString(key));
    }
    // A preset that is not in the table gets the general heading for themes instead of an empty
    // label.
    return ReaderCopy::theme();
}

QString readerSharedBackgroundLabel(const appearance::SharedAppearanceBackgroundOption& option) {
    static const QList<QPair<QLatin1String, QLatin1String>> keys{
        {QLatin1String("none"), QLatin1String("writerBackgroundNone")},
        {QLatin1String("follow_app_background"), QLatin1String("writerThemeFollowApp")},
        {QLatin1String("concrete"), QLatin1String("writerBackgroundConcrete")},
        {QLatin1String("paper"), QLatin1String("writerBackgroundPaper")},
        {QLatin1String("sand"), QLatin1String("writerBackgroundSand")},
        {QLatin1String("parchment"), QLatin1String("writerBackgroundParchment")},
        {QLatin1String("scrapbook"), QLatin1String("readerScrapbookBackgroundPreset")},
        {QLatin1String("leaves"), QLatin1String("writerBackgroundLeaves")},
        {QLatin1String("moon"), QLatin1String("writerBackgroundMoon")},
        {QLatin1String("night_sky"), QLatin1String("writerBackgroundNightSky")},
        {QLatin1String("custom"), QLatin1String("readerCustomBackgroundPreset")},
    };
    // The match is on the option's exact id. An id that is not listed falls through to the heading
    // of the background section.
    for (const auto& [id, key] : keys) {
        if (option.id == id) return l10n::textOf(QString(key));
    }
    return ReaderCopy::backgroundPanel();
}

// The style's brightness is stored twice: normalised for the slider, and as it came for the
// comparison in setStyle.
ReaderBrightnessSheet::ReaderBrightnessSheet(appearance::AppBackgroundImages& images,
                                             const controls::SharedPanelColors& colors, const ReaderStyleState& style,
                                             ReaderBrightnessActions actions, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      brightness_(readerNormalizeBrightness(style.pageBrightness)),
      theme_(style.themePreset),
      stylePageBrightness_(style.pageBrightness) {
    setObjectName(QStringLiteral("reader-brightness-sheet"));
    setStyleSheet(readerSheetScrollStyle(colors));

    auto* section = new panels::PanelBox(20, colors.surface, colors.outline);
    section->setObjectName(QStringLiteral("reader-brightness-section"));
    auto* sectionColumn = new QVBoxLayout(section);
    sectionColumn->setContentsMargins(16, 14, 16, 16);
    sectionColumn->setSpacing(12);
    sectionColumn->addWidget(panels::panelLabel(ReaderCopy::brightness(), 15, 600, colors.text, section));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("reader-brightness-slider"));
    slider_->setRange(0, kSliderSteps);
    slider_->setPageStep(kSliderSteps / 18);
    // The range has to come first, or the value would be clamped to the slider's default range.
    // Both are set before the signals are connected, so opening the sheet reports no change.
    slider_->setValue(sliderPosition(brightness_));
    slider_->setStyleSheet(readerSliderStyle(colors));
    slider_->setMinimumHeight(28);
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    // Fires for every step of a drag and also for keys and the wheel, so the page follows the
    // slider live.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) { reportBrightness(brightnessAt(position)); });
    // The flag is cleared before the last report, so a style that the owner sends back in answer
    // to it can move the slider again.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        dragging_ = false;
        reportBrightness(brightnessAt(slider_->value()));
    });
    sectionColumn->addWidget(new panels::SharedPanelSliderCard(colors, slider_));

    appearance::SharedAppearanceSheetOptions options;
    options.scene = appearance::SharedAppearanceScene::reader;
    options.panelColors = colors;
    options.themeSectionTitle = ReaderCopy::theme();
    options.backgroundSectionTitle = ReaderCopy::backgroundPanel();
    options.opacityLabel = ReaderCopy::backgroundOpacity();
    options.themeLabelFor = readerSharedThemeLabel;
    options.backgroundLabelFor = readerSharedBackgroundLabel;
    // The shared sheet works with theme ids, not reader presets, so the preset is translated here
    // and back again in chooseThemeId.
    options.initialThemeId = appearance::SharedAppearanceCatalog::themeIdForReaderPreset(theme_);
    options.initialBackgroundPath = style.backgroundImagePath;
    options.initialOpacity = style.backgroundOpacity;
    options.headerChildren = {section};
    options.onThemeSelected = [this](const QString& id) { chooseThemeId(id); };
    options.onBackgroundSelected = [this](const std::optional<QString>& path) {
        // Each action may be left empty, and calling an empty std::function would throw, hence the
        // test here and in the other callbacks.
        if (actions_.backgroundImagePath) actions_.backgroundImagePath(path);
    };
    options.onOpacityChanged = [this](double opacity) {
        if (actions_.backgroundOpacity) actions_.backgroundOpacity(opacity);
    };
    options.onPickCustomBackground = [this]() -> QCoro::Task<std::optional<QString>> {
        if (actions_.pickBackgroundImage) return actions_.pickBackgroundImage();
        // With no picker the caller still gets a task to await, one that yields no path. The inner
        // lambda captures nothing, so its coroutine does not depend on the temporary lambda
        // object, which is gone once this returns.
        return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
    };
    // The options are moved away here, so everything they carry must be set above.
    appearance_ = new appearance::SharedAppearanceSheet(images, std::move(options), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(appearance_);
}

void ReaderBrightnessSheet::chooseThemeId(const QString& themeId) {
    // An id without a reader preset changes nothing.
    const std::optional<ReaderThemePreset> preset =
        appearance::SharedAppearanceCatalog::readerPresetForThemeId(themeId);
    if (!preset) return;
    // Recorded before the action runs, so it is already up to date if the action calls back into
    // the sheet.
    theme_ = *preset;
    if (actions_.theme) actions_.theme(*preset);
}

void ReaderBrightnessSheet::setStyle(const ReaderStyleState& style) {
    theme_ = style.themePreset;
    // Compared with the last style, not with the slider. If the slider stands at 0.7 while the
    // styles still say 1.0, a style that arrives for a new theme with 1.0 again leaves the slider
    // where it is.
    if (style.pageBrightness != stylePageBrightness_) {
        stylePageBrightness_ = style.pageBrightness;
        // During a drag the new value is remembered but not shown, so the handle is not pulled
        // from under the pointer. On release the slider's own position is reported.
        if (!dragging_) {
            brightness_ = readerNormalizeBrightness(style.pageBrightness);
            showBrightness();
        }
    }
}

void ReaderBrightnessSheet::showBrightness() {
    // Without the blocker valueChanged would reach reportBrightness and send the owner's own value
    // back, rounded to a slider step.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(sliderPosition(brightness_));
}

// Leaves stylePageBrightness_ alone; only setStyle updates it, when the owner's style carries a
// different value.
void ReaderBrightnessSheet::reportBrightness(double brightness) {
    brightness_ = readerNormalizeBrightness(brightness);
    if (actions_.brightness) actions_.brightness(brightness_);
}

}  // namespace quillory::reader

#include "moc_reader_brightness_sheet.cpp"
