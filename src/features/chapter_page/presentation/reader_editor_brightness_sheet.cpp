/*
 * Builds a panel whose brightness slider and shared theme and background controls all edit one
 * style held by controller_. Slider moves pass through setBrightness, and the shared sheet's
 * choices reach the controller through the callbacks set in the constructor. The controller's
 * changed signal is then passed on as styleChanged with the whole state. Picking a custom picture
 * runs as a coroutine that may outlast the panel, so it works on its own copies and a guarded
 * pointer. The labels for themes and backgrounds come from two id lookups with a general fallback.
 */
#include "features/chapter_page/presentation/reader_editor_brightness_sheet.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "features/reader/application/reader_style_controller.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/sheet/shared_appearance_catalog.h"
#include "shared/appearance/sheet/shared_appearance_sheet.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_slider_card.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace quillory::chapter_page {

namespace {

const QString kBrightnessLogTag = QStringLiteral("[ReaderEditorBrightness] ");

constexpr double kBrightnessSectionRadius = 16;
// Used both for the layout margins and in sizeHint, so the reported height stays in step with the
// layout.
constexpr int kBrightnessCornerInset = 10;

double brightnessClamped(double value) {
    return std::clamp(value, kReaderEditorMinBrightness, kReaderEditorMaxBrightness);
}

// Maps 0.35..1.0 linearly onto 0..650, so one step is 0.001: 0.5 gives 0.15 / 0.65 * 650 = 150.
// Rounding keeps a result such as 149.9999 from falling one step short. Input outside the range
// lands on an end of the slider.
int brightnessSliderPosition(double brightness) {
    const double span = kReaderEditorMaxBrightness - kReaderEditorMinBrightness;
    return int(std::lround((brightnessClamped(brightness) - kReaderEditorMinBrightness) / span *
                           ReaderEditorBrightnessSheet::kSliderSteps));
}

// Inverse of brightnessSliderPosition: 150 gives 0.35 + 0.65 * 150 / 650 = 0.5. The product is
// taken in double before the division, so no integer truncation occurs.
double brightnessFromSliderPosition(int position) {
    const double span = kReaderEditorMaxBrightness - kReaderEditorMinBrightness;
    return kReaderEditorMinBrightness + span * position / ReaderEditorBrightnessSheet::kSliderSteps;
}

// The shared sheet scrolls on its own; the page's panel only needs a slim bar.
QString brightnessScrollStyle(const reader::ReaderThemePalette& palette) {
    return QStringLiteral("QScrollBar:vertical { width: 8px; background: transparent; margin: 6px 2px 6px 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(palette.secondaryText, 0.45)));
}

// The -7px margin centres the 18px handle on the 4px groove, since (18 - 4) / 2 = 7, and a radius
// of 9 makes it round. The accent fills both the handle and the part of the groove already passed.
QString brightnessSliderStyle(const reader::ReaderThemePalette& palette) {
    const QString accent = appearance::styleSheetColor(palette.accent);
    return QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                          "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          "QSlider::handle:horizontal { width: 18px; height: 18px; margin: -7px 0;"
                          " border-radius: 9px; background: %2; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(palette.text, 0.16)), accent);
}

}  // namespace

// An id not listed gets the general theme text, so a new theme still has a label until it is given
// its own line here.
QString writerSharedThemeLabel(const QString& themeId) {
    if (themeId == QLatin1String("follow_app")) return l10n::textOf(QStringLiteral("writerThemeFollowApp"));
    if (themeId == QLatin1String("reader_gray")) return l10n::textOf(QStringLiteral("writerThemeGray"));
    if (themeId == QLatin1String("reader_sepia")) return l10n::textOf(QStringLiteral("writerThemeSepia"));
    if (themeId == QLatin1String("reader_solarized")) return l10n::textOf(QStringLiteral("writerThemeSolarized"));
    if (themeId == QLatin1String("reader_gruvbox")) return l10n::textOf(QStringLiteral("writerThemeGruvbox"));
    return l10n::textOf(QStringLiteral("writerTheme"));
}

// Ids are compared exactly, in list order, and an unlisted one gets the general background text.
// parchment and scrapbook share one text on purpose of the table, so a label does not identify an
// id.
QString writerSharedBackgroundLabel(const QString& backgroundId) {
    static const QList<QPair<QLatin1String, QLatin1String>> labels{
        {QLatin1String("none"), QLatin1String("writerBackgroundNone")},
        {QLatin1String("follow_app_background"), QLatin1String("writerThemeFollowApp")},
        {QLatin1String("concrete"), QLatin1String("writerBackgroundConcrete")},
        {QLatin1String("paper"), QLatin1String("writerBackgroundPaper")},
        {QLatin1String("sand"), QLatin1String("writerBackgroundSand")},
        {QLatin1String("parchment"), QLatin1String("writerBackgroundParchment")},
        {QLatin1String("scrapbook"), QLatin1String("writerBackgroundParchment")},
        {QLatin1String("leaves"), QLatin1String("writerBackgroundLeaves")},
        {QLatin1String("moon"), QLatin1String("writerBackgroundMoon")},
        {QLatin1String("night_sky"), QLatin1String("writerBackgroundNightSky")},
        {QLatin1String("custom"), QLatin1String("editorCustomImage")},
    };
    for (const auto& [id, key] : labels) {
        if (backgroundId == id) return l10n::textOf(QString(key));
    }
    return l10n::textOf(QStringLiteral("writerBackground"));
}

// The controller is handed the style as it came, while brightness_ is clamped at once. A style
// with a brightness of 0.2 therefore shows as 0.35 on the slider, and the clamped value goes to
// the controller only when setBrightness runs. The controller is created as a child of this
// widget, so Qt deletes it with the panel.
ReaderEditorBrightnessSheet::ReaderEditorBrightnessSheet(appearance::AppBackgroundImages& images,
                                                         const reader::ReaderThemePalette& palette,
                                                         const reader::ReaderStyleState& style,
                                                         ReaderEditorBackgroundPicker pickBackgroundImage,
                                                         ReaderEditorSheetMessage showError, QWidget* parent)
    : QWidget(parent),
      controller_(new reader::ReaderStyleController(style, this)),
      pickBackgroundImage_(std::move(pickBackgroundImage)),
      showError_(std::move(showError)),
      brightness_(brightnessClamped(style.pageBrightness)) {
    setObjectName(QString(kReaderEditorBrightnessSheetName));

    appearance::SharedAppearanceSheetOptions options;
    options.scene = appearance::SharedAppearanceScene::writer;
    options.title = l10n::textOf(QStringLiteral("settingsAppearanceSection"));
    options.showTitle = false;
    options.panelColors = ReaderEditorPanelColorMapping::panel(palette);
    options.themeSectionTitle = l10n::textOf(QStringLiteral("writerTheme"));
    options.backgroundSectionTitle = l10n::textOf(QStringLiteral("writerBackground"));
    options.opacityLabel = l10n::textOf(QStringLiteral("writerBackgroundOpacity"));
    options.themeLabelFor = [](const appearance::SharedAppearanceThemeOption& option) {
        return writerSharedThemeLabel(option.id);
    };
    options.backgroundLabelFor = [](const appearance::SharedAppearanceBackgroundOption& option) {
        return writerSharedBackgroundLabel(option.id);
    };
    options.initialThemeId = appearance::SharedAppearanceCatalog::themeIdForReaderPreset(style.themePreset);
    options.initialBackgroundPath = style.backgroundImagePath;
    options.initialOpacity = style.backgroundOpacity;
    // buildBrightnessSection reads brightness_ and fills slider_, so brightness_ has to be set
    // before this call; the initializer list sees to that.
    options.headerChildren = {buildBrightnessSection(palette)};
    options.onThemeSelected = [this](const QString& id) {
        // An id without a reader preset changes nothing.
        if (const auto preset = appearance::SharedAppearanceCatalog::readerPresetForThemeId(id)) {
            controller_->updateTheme(*preset);
        }
    };
    options.onBackgroundSelected = [this](const std::optional<QString>& path) {
        controller_->updateBackgroundImagePath(path);
    };
    options.onOpacityChanged = [this](double opacity) { controller_->updateBackgroundOpacity(opacity); };
    // The picker and the message callback are passed by value and the sheet as a QPointer, so the
    // running task does not reach back into members of a panel that may be gone.
    options.onPickCustomBackground = [this] {
        return pickBackground(QPointer<ReaderEditorBrightnessSheet>(this), pickBackgroundImage_, showError_);
    };
    appearance_ = new appearance::SharedAppearanceSheet(images, std::move(options), this);

    setStyleSheet(brightnessScrollStyle(palette));
    auto* column = new QVBoxLayout(this);
    // The shared sheet fills its square; the inset keeps the panel's round corners clear of it.
    column->setContentsMargins(kBrightnessCornerInset, kBrightnessCornerInset, kBrightnessCornerInset,
                               kBrightnessCornerInset);
    column->addWidget(appearance_);

    // Theme, background, opacity and brightness edits all end in the controller, so this one
    // connection reports them. It is made after the sections are built, so nothing signalled
    // during construction is passed on.
    connect(controller_, &reader::ReaderStyleController::changed, this,
            [this] { Q_EMIT styleChanged(controller_->state()); });
}

QWidget* ReaderEditorBrightnessSheet::buildBrightnessSection(const reader::ReaderThemePalette& palette) {
    const controls::SharedPanelColors colors = ReaderEditorPanelColorMapping::panel(palette);
    // Framed like the shared sections below it.
    auto* section = new panels::PanelBox(kBrightnessSectionRadius, colors.surface, colors.outline);
    section->setObjectName(QStringLiteral("reader-editor-brightness-section"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    QLabel* title = panels::panelLabel(l10n::textOf(QStringLiteral("writerBrightness")), 15, 600, colors.text, section);
    title->setObjectName(QStringLiteral("reader-editor-brightness-title"));
    column->addWidget(title);

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("reader-editor-brightness-slider"));
    slider_->setRange(0, kSliderSteps);
    // Integer division makes a page step 32 positions, a change of 0.032 in brightness.
    slider_->setPageStep(kSliderSteps / 20);
    // The start position is set before valueChanged is connected, so opening the panel does not
    // count as an edit.
    slider_->setValue(brightnessSliderPosition(brightness_));
    slider_->setStyleSheet(brightnessSliderStyle(palette));
    slider_->setMinimumHeight(28);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int position) { setBrightness(brightnessFromSliderPosition(position)); });
    column->addWidget(new panels::SharedPanelSliderCard(colors, slider_));
    return section;
}

// The height is that of the scrolled content plus the inset above and below: content of 400 gives
// 420. The width stays the layout's own. Without a scroll area or its content, the plain widget
// hint is used.
QSize ReaderEditorBrightnessSheet::sizeHint() const {
    // The whole of the sections, not the scroll area's default; the panel caps it.
    const auto* scroll = appearance_->findChild<QScrollArea*>();
    if (scroll == nullptr || scroll->widget() == nullptr) return QWidget::sizeHint();
    return {QWidget::sizeHint().width(), scroll->widget()->sizeHint().height() + 2 * kBrightnessCornerInset};
}

const reader::ReaderStyleState& ReaderEditorBrightnessSheet::style() const { return controller_->state(); }

// Serves both the slider and outside callers. It needs slider_, which the constructor has created
// by the time it can be called.
void ReaderEditorBrightnessSheet::setBrightness(double brightness) {
    brightness_ = brightnessClamped(brightness);
    {
        // Without the blocker, a moved slider would call setBrightness again with its rounded
        // value: 0.5004 sets position 150, which reads back as 0.5 and would replace the finer
        // number.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(brightnessSliderPosition(brightness_));
    }
    controller_->updatePageBrightness(brightness_);
}

// Static, with its arguments taken by value, so they live in the coroutine frame while it is
// suspended. An empty picker and a cancelled pick both answer none without a message; a thrown
// error or a blank path also answers none, after a message if the sheet still exists.
QCoro::Task<std::optional<QString>> ReaderEditorBrightnessSheet::pickBackground(
    QPointer<ReaderEditorBrightnessSheet> sheet, ReaderEditorBackgroundPicker pick, ReaderEditorSheetMessage showError) {
    if (!pick) co_return std::nullopt;
    std::optional<QString> path;
    bool failed = false;
    try {
        QCoro::Task<std::optional<QString>> picking = pick();
        path = co_await picking;
        // No path means the author cancelled and is not a failure; a path of only spaces is one.
        failed = path && text::trimmed(*path).isEmpty();
    } catch (...) {
        // Exceptions end here: the reason goes to the debug log, and the caller sees only an empty
        // answer.
        qDebug().noquote().nospace() << kBrightnessLogTag << "background not copied: "
                                     << describeException(std::current_exception()).text;
        failed = true;
    }
    if (!failed) co_return path;
    // Only a page still shown tells the author.
    if (!sheet.isNull() && showError) showError(l10n::textOf(QStringLiteral("editorCustomImage")));
    co_return std::nullopt;
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_brightness_sheet.cpp"
