/*
 * Builds the writing settings panel out of slider rows, switch cards, chips and an alignment
 * picker. Text style changes go to a style controller, whose changed signal refreshes the rows and
 * is passed on as styleChanged. Autosave and key sound changes take another path: a setter updates
 * the sheet's own field, refreshes the controls and then hands the value to the settings notifier
 * for saving. In both paths the controls are redrawn from the stored state, and slider rows and
 * switches block their signals while being set, so a refresh never counts as a user's change. The
 * key sound controls exist only in desktop mode.
 */
#include "features/chapter_page/presentation/reader_editor_writing_settings_sheet.h"

#include "features/chapter_page/application/desktop_typing_sound_engine.h"

#include "core/spawn_logged.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/controls/switch.h"
#include "shared/panels/content_height_scroll_area.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_compact_segment_picker.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"

#include <QAbstractButton>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace quillory::chapter_page {

namespace {

const QString kWritingSettingsLogTag = QStringLiteral("[ReaderEditorWritingSettings] ");

// The chips are created in this order, and refreshBehaviour pairs chip and style by index, so both
// must come from this one array.
constexpr std::array kWritingSettingsSoundStyles{
    settings::EditorKeySoundStyle::Typewriter, settings::EditorKeySoundStyle::Mechanical,
    settings::EditorKeySoundStyle::Soft, settings::EditorKeySoundStyle::Wood, settings::EditorKeySoundStyle::Retro};

// The picker works with positions in this list, and its icons are built by walking the same list.
const QList<reader::ReaderTextAlign> kWritingSettingsAlignments{reader::ReaderTextAlign::left,
                                                                reader::ReaderTextAlign::center,
                                                                reader::ReaderTextAlign::right,
                                                                reader::ReaderTextAlign::justify};

// With the 17 steps used for the delay row, this range moves by (2000 - 300) / 17 = 100 ms a step.
constexpr double kWritingSettingsMinDelay = 300;
constexpr double kWritingSettingsMaxDelay = 2000;
// With the 15 steps of the volume row, one step is 0.75 / 15 = 0.05. The lowest setting is still
// audible in principle, as silence is the switch's job.
constexpr double kWritingSettingsMinVolume = 0.05;
constexpr double kWritingSettingsMaxVolume = 0.8;

QString writingSettingsText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

QString writingSettingsDecimals(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString writingSettingsMillis(double delay) { return QString::number(std::llround(delay)) + QStringLiteral("ms"); }

// Rounding hides the noise of floating-point steps: position 7 of 15 gives 0.05 + 0.75 * 7 / 15,
// about 0.4, and reads 40%.
QString writingSettingsPercent(double volume) { return QString::number(std::lround(volume * 100)) + u'%'; }

QString writingSettingsSliderStyle(const controls::SharedPanelColors& colors) {
    // The handle is 16 high on a groove of 4, so a margin of -6 on both sides, (16 - 4) / 2,
    // centres it on the groove.
    return QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                          "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0;"
                          " border-radius: 8px; background: %2; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(colors.text, 0.16)),
             appearance::styleSheetColor(colors.accent));
}

// A slim bar in the sheet's colours rather than the platform's.
QString writingSettingsScrollStyle(const controls::SharedPanelColors& colors) {
    // Of the bar's 8 pixels 2 are right margin, leaving a handle 6 wide whose radius of 3 rounds
    // its ends fully. The arrow buttons are given no height so that they disappear.
    return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
                          "QScrollBar:vertical { width: 8px; background: transparent; margin: 6px 2px 6px 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 28px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(colors.mutedText, 0.45)));
}

QIcon writingSettingsAlignIcon(const QColor& colour, reader::ReaderTextAlign align) {
    using appearance::AppIconRole;
    // The left icon is the starting value, so an alignment outside the four cases would show it
    // too.
    AppIconRole role = AppIconRole::alignLeft;
    switch (align) {
        case reader::ReaderTextAlign::left:
            break;
        case reader::ReaderTextAlign::center:
            role = AppIconRole::alignCenter;
            break;
        case reader::ReaderTextAlign::right:
            role = AppIconRole::alignRight;
            break;
        case reader::ReaderTextAlign::justify:
            role = AppIconRole::alignJustify;
            break;
    }
    return appearance::AppIcon::icon(role, colour, 18);
}

QString writingSettingsChipStyle(const controls::SharedPanelColors& colors) {
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                          " border-radius: 14px; padding: 4px 12px; font-size: 13px; }"
                          "QPushButton:checked { color: %3; background: %4; border-color: %3; font-weight: 600; }")
        .arg(appearance::styleSheetColor(colors.text), appearance::styleSheetColor(colors.outline),
             appearance::styleSheetColor(colors.accent),
             appearance::styleSheetColor(appearance::withAlpha(colors.accent, 0.14)));
}

}  // namespace

// English is chosen only for exactly "en"; every other code gets the Chinese name. A value outside
// the enum gives an empty string.
QString readerEditorKeySoundStyleLabel(settings::EditorKeySoundStyle style, const QString& languageCode) {
    const bool english = languageCode == QLatin1String("en");
    switch (style) {
    case settings::EditorKeySoundStyle::Typewriter: return english ? QStringLiteral("Typewriter") : QStringLiteral("打字机");
    case settings::EditorKeySoundStyle::Mechanical: return english ? QStringLiteral("Mechanical") : QStringLiteral("机械");
    case settings::EditorKeySoundStyle::Soft: return english ? QStringLiteral("Soft") : QStringLiteral("轻敲");
    case settings::EditorKeySoundStyle::Wood: return english ? QStringLiteral("Wood") : QStringLiteral("木质");
    case settings::EditorKeySoundStyle::Retro: return english ? QStringLiteral("Retro") : QStringLiteral("电子");
    }
    return {};
}

// ---- slider row

ReaderEditorSliderRow::ReaderEditorSliderRow(const controls::SharedPanelColors& colors, Params params,
                                             QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("reader-editor-slider-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    label_ = panels::panelLabel(params_.label, 12, 500, colors.text, this);
    // Longer labels take a second line rather than being cut.
    label_->setWordWrap(true);
    label_->setFixedWidth(kLabelWidth);
    row->addWidget(label_);
    slider_ = new QSlider(Qt::Horizontal, this);
    // The slider counts whole steps, not real values. At least one step is forced because
    // sliderValue divides by the maximum.
    slider_->setRange(0, std::max(1, params_.steps));
    slider_->setPageStep(1);
    slider_->setMinimumHeight(26);
    slider_->setStyleSheet(writingSettingsSliderStyle(colors));
    row->addWidget(slider_, 1);
    value_ = panels::panelLabel(QString(), 12, 600, colors.mutedText, this);
    // A fixed width keeps the slider from changing length as the number gets longer or shorter.
    value_->setFixedWidth(kValueWidth);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value_);
    setValue(params_.value, params_.valueText);
    // The row reports a move but does not update its own value text. The owner has to answer with
    // setValue, which the sheet does through refreshStyle or refreshBehaviour.
    connect(slider_, &QSlider::valueChanged, this, [this] {
        if (params_.onChanged) params_.onChanged(sliderValue());
    });
}

int ReaderEditorSliderRow::positionOf(double value) const {
    const double span = params_.maximum - params_.minimum;
    // An empty or reversed range would divide by zero or give nonsense, so it rests at the first
    // step.
    if (span <= 0) return 0;
    const double clamped = std::clamp(value, params_.minimum, params_.maximum);
    // Rounds to the nearest step. A weight of 450 in 100 to 900 with 8 steps gives 350 / 800 * 8 =
    // 3.5 and sits at step 4, the place of 500.
    return int(std::lround((clamped - params_.minimum) / span * slider_->maximum()));
}

double ReaderEditorSliderRow::sliderValue() const {
    // The reverse of positionOf: step 9 of 30 in 12 to 72 gives 12 + 60 * 9 / 30 = 30, and 30 maps
    // back to step 9. The span is a double, so the division keeps its fraction.
    return params_.minimum + (params_.maximum - params_.minimum) * slider_->value() / slider_->maximum();
}

void ReaderEditorSliderRow::setValue(double value, const QString& valueText) {
    params_.value = value;
    params_.valueText = valueText;
    {
        // Without the blocker, showing a value that lies between steps would send the rounded one
        // back as a change: a weight of 450 would turn into 500 just by being displayed. The text
        // still shows the exact value.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(positionOf(value));
    }
    value_->setText(valueText);
}

// ---- switch card

ReaderEditorSwitchCard::ReaderEditorSwitchCard(const controls::SharedPanelColors& colors, const QString& title,
                                               const QString& subtitle, bool value,
                                               std::function<void(bool)> onChanged, QWidget* parent)
    : PanelBox(16, appearance::withAlpha(colors.text, 0.06), Qt::transparent, parent) {
    setObjectName(QStringLiteral("reader-editor-switch-card"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = panels::panelLabel(title, 14, 700, colors.text, this);
    subtitle_ = panels::panelLabel(subtitle, 12, 400, colors.mutedText, this);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    auto* control = new controls::Switch(this);
    control->setColors(colors);
    // The switch carries no text of its own, so assistive tools get the card's title.
    control->setAccessibleName(title);
    switch_ = control;
    switch_->setObjectName(QStringLiteral("reader-editor-switch"));
    // Set before the signal is connected, so the starting value is not reported as a change.
    switch_->setChecked(value);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &QAbstractButton::toggled, this, [onChanged = std::move(onChanged)](bool checked) {
        if (onChanged) onChanged(checked);
    });
}

void ReaderEditorSwitchCard::setValue(bool value) {
    // Keeps a refresh from calling onChanged, which would save the setting again.
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(value);
    // Nothing listening to toggled hears of this change, so the repaint is asked for directly.
    switch_->update();
}

void ReaderEditorSwitchCard::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

// ---- sheet

ReaderEditorWritingSettingsSheet::ReaderEditorWritingSettingsSheet(settings::AppSettingsNotifier& settings,
                                                                   bool desktopMode,
                                                                   const reader::ReaderThemePalette& palette,
                                                                   const reader::ReaderStyleState& style,
                                                                   desktop::DesktopTypingSoundEngine* keySounds,
                                                                   QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      keySounds_(keySounds),
      colors_(ReaderEditorPanelColorMapping::panel(palette)),
      controller_(new reader::ReaderStyleController(style, this)),
      autosaveEnabled_(settings.value().autosaveEnabled),
      autosaveDelay_(double(settings.value().autosaveDelayMillis)),
      keySoundEnabled_(settings.value().editorKeySoundEnabled),
      keySoundStyle_(settings.value().editorKeySoundStyle),
      keySoundVolume_(settings.value().editorKeySoundVolume) {
    // The autosave and key sound fields were copied from the settings in the initialiser list.
    // From here on the sheet shows its own copies; this constructor connects to no signal of the
    // notifier.
    setObjectName(QString(kReaderEditorWritingSettingsSheetName));
    // The controller must already exist here, because buildDetail reads the current style for the
    // alignment picker.
    QList<QWidget*> children{section(writingSettingsText("writerDetail"), buildDetail()),
                             section(writingSettingsText("writerStructure"), buildStructure())};
    // Outside desktop mode keySoundSection_ stays null and none of the key sound controls are
    // created. Code that touches them has to test that pointer first, as refreshBehaviour does.
    if (desktopMode) {
        keySoundSection_ = section(writingSettingsText("writerKeySound"), buildKeySounds());
        children.append(keySoundSection_);
    }
    children.append(section(writingSettingsText("settingsAutosaveEnabled"), buildAutosave()));
    panels::SharedPanelSheetBodyOptions options;
    options.topInset = 16;
    auto* body = new panels::SharedPanelSheetBody(children, options);
    body->stack()->setSpacing(18);
    // As tall as the sections; the panel's height limit makes it scroll.
    auto* scroll = new panels::ContentHeightScrollArea(this);
    scroll->setObjectName(QStringLiteral("reader-editor-writing-settings-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(writingSettingsScrollStyle(colors_));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);

    // The rows are refreshed before the signal goes out, so a listener that looks at the sheet
    // sees it already in step with the new style.
    connect(controller_, &reader::ReaderStyleController::changed, this, [this] {
        refreshStyle();
        Q_EMIT styleChanged(controller_->state());
    });
    // The style rows were built with a placeholder value and no text, and the autosave card
    // without a subtitle. These two calls fill them in, so they must come after all sections are
    // built.
    refreshStyle();
    refreshBehaviour();
}

// The style is read from the controller, for the rows and for styleChanged alike, so every change
// has to go through its update methods.
const reader::ReaderStyleState& ReaderEditorWritingSettingsSheet::style() const { return controller_->state(); }

// The wrapper is returned without a parent; the caller places it in the sheet's body. The title is
// also given to the card, though its header is hidden.
QWidget* ReaderEditorWritingSettingsSheet::section(const QString& title, QWidget* body) {
    // The title stands above the card, so the card itself shows no header.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new panels::SharedPanelSectionTitle(title, colors_));
    column->addWidget(new panels::SharedPanelSectionCard({.colors = colors_, .title = title, .showHeader = false,
                                                          .body = body}));
    return box;
}

// The row parameters are positional: label, value, minimum, maximum, steps, value text and
// callback. The value 0 is a placeholder until refreshStyle runs, and positionOf clamps it when it
// lies below the minimum.
QWidget* ReaderEditorWritingSettingsSheet::buildDetail() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Eight steps from 100 to 900 land on the full hundreds.
    fontWeight_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerFontWeight"), 0, 100, 900, 8, {},
                  [this](double value) { controller_->updateFontWeight(value); }});
    // One step is 6 / 24 = 0.25, finer than the single decimal shown, so the text is a rounded
    // form of the value in force.
    letterSpacing_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerLetterSpacing"), 0, 0, 6, 24, {},
                  [this](double value) { controller_->updateLetterSpacing(value); }});
    // One step is 12 / 24 = 0.5, which one decimal shows exactly.
    wordSpacing_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerWordSpacing"), 0, 0, 12, 24, {},
                  [this](double value) { controller_->updateWordSpacing(value); }});
    QList<QIcon> icons;
    for (const reader::ReaderTextAlign align : kWritingSettingsAlignments) {
        icons.append(writingSettingsAlignIcon(colors_.text, align));
    }
    // The picker receives the values and icons as parallel lists, so both need the same length and
    // order.
    alignment_ = panels::SharedPanelCompactSegmentPicker::create<reader::ReaderTextAlign>(
        writingSettingsAlignIcon(colors_.mutedText, reader::ReaderTextAlign::left), colors_,
        kWritingSettingsAlignments, style().textAlign, icons,
        [this](const reader::ReaderTextAlign& align) { controller_->updateTextAlign(align); });
    alignment_->setObjectName(QStringLiteral("reader-editor-alignment"));
    column->addWidget(fontWeight_);
    column->addWidget(letterSpacing_);
    column->addWidget(wordSpacing_);
    column->addSpacing(4);
    column->addWidget(alignment_);
    return body;
}

QWidget* ReaderEditorWritingSettingsSheet::buildStructure() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    contentWidth_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerContentWidth"), 0, 1, 3, 2, {}, [this](double value) {
                      // The three slider positions give 1.0, 2.0 and 3.0. Rounding before the cast
                      // protects against a value just below a whole number, which a plain cast
                      // would cut to the next lower count.
                      controller_->updateMaxColumnCount(std::clamp(int(std::lround(value)), 1, 3));
                  }});
    horizontalMargin_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerHorizontalMargin"), 0, 12, 72, 30, {}, [this](double value) {
                      // One slider drives both sides. The left margin goes first because
                      // refreshStyle positions this row from marginLeft: a refresh between the two
                      // calls then already finds the new value and does not pull the handle back.
                      controller_->updateMarginLeft(value);
                      controller_->updateMarginRight(value);
                  }});
    // One step is (88 - 8) / 20 = 4.
    topMargin_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerTopMargin"), 0, 8, 88, 20, {},
                  [this](double value) { controller_->updateMarginTop(value); }});
    column->addWidget(contentWidth_);
    column->addWidget(horizontalMargin_);
    column->addWidget(topMargin_);
    return body;
}

// Called only in desktop mode. It sets all the key sound members that refreshBehaviour later uses,
// so a control added here and refreshed there belongs under the same guard.
QWidget* ReaderEditorWritingSettingsSheet::buildKeySounds() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    keySoundSwitch_ = new ReaderEditorSwitchCard(
        colors_, writingSettingsText("writerKeySound"), writingSettingsText("writerKeySoundDescription"),
        keySoundEnabled_, [this](bool enabled) { spawnLogged(setKeySoundEnabled(enabled), kWritingSettingsLogTag); });
    keySoundSwitch_->setObjectName(QStringLiteral("reader-editor-key-sound-switch"));
    column->addWidget(keySoundSwitch_);

    // Chips, volume and preview share this one parent, so refreshBehaviour can hide or show them
    // together with the switch.
    keySoundExtras_ = new QWidget(body);
    keySoundExtras_->setObjectName(QStringLiteral("reader-editor-key-sound-extras"));
    auto* extras = new QVBoxLayout(keySoundExtras_);
    extras->setContentsMargins(0, 0, 0, 0);
    extras->setSpacing(10);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    const QString language = l10n::AppLocalizations::of().languageCode();
    const QString chipStyle = writingSettingsChipStyle(colors_);
    for (const settings::EditorKeySoundStyle style : kWritingSettingsSoundStyles) {
        auto* chip = new QPushButton(readerEditorKeySoundStyleLabel(style, language), keySoundExtras_);
        chip->setObjectName(QStringLiteral("reader-editor-key-sound-chip-") + settings::keySoundStyleName(style));
        // A checkable button flips itself when clicked, so clicking the selected chip would leave
        // no chip checked. There is no button group; the refresh in setKeySoundStyle sets every
        // chip's state again and so keeps exactly one checked.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle);
        // Also the selected chip chooses its style again.
        connect(chip, &QPushButton::clicked, this,
                [this, style] { spawnLogged(setKeySoundStyle(style), kWritingSettingsLogTag); });
        chips->addWidget(chip);
        keySoundChips_.append(chip);
    }
    chips->addStretch();
    extras->addLayout(chips);
    auto* volume = new QHBoxLayout;
    volume->setSpacing(8);
    // Dragging calls the setter for every step passed, so each step is also handed on for saving.
    keySoundVolumeRow_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("writerKeySoundVolume"), keySoundVolume_, kWritingSettingsMinVolume,
                  kWritingSettingsMaxVolume, 15, writingSettingsPercent(keySoundVolume_),
                  [this](double value) { spawnLogged(setKeySoundVolume(value), kWritingSettingsLogTag); }},
        keySoundExtras_);
    volume->addWidget(keySoundVolumeRow_, 1);
    previewButton_ = new QToolButton(keySoundExtras_);
    previewButton_->setObjectName(QStringLiteral("reader-editor-key-sound-preview"));
    previewButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::volume, colors_.accent, 20));
    previewButton_->setIconSize(QSize(20, 20));
    previewButton_->setAutoRaise(true);
    previewButton_->setCursor(Qt::PointingHandCursor);
    previewButton_->setToolTip(writingSettingsText("writerKeySoundPreview"));
    // Plays with the sheet's own style and volume, so a choice can be heard without waiting for it
    // to be stored. Without a sound engine the click does nothing.
    connect(previewButton_, &QToolButton::clicked, this, [this] {
        if (keySounds_ != nullptr) spawnLogged(keySounds_->play(keySoundStyle_, keySoundVolume_), kWritingSettingsLogTag);
    });
    volume->addWidget(previewButton_);
    extras->addLayout(volume);
    column->addWidget(keySoundExtras_);
    return body;
}

QWidget* ReaderEditorWritingSettingsSheet::buildAutosave() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The subtitle starts empty because it contains the delay, which changes; refreshBehaviour
    // writes it each time.
    autosaveSwitch_ = new ReaderEditorSwitchCard(
        colors_, writingSettingsText("settingsAutosaveEnabled"), QString(), autosaveEnabled_,
        [this](bool enabled) { spawnLogged(setAutosaveEnabled(enabled), kWritingSettingsLogTag); });
    autosaveSwitch_->setObjectName(QStringLiteral("reader-editor-autosave-switch"));
    column->addWidget(autosaveSwitch_);
    autosaveDelayRow_ = new ReaderEditorSliderRow(
        colors_, {writingSettingsText("settingsAutosaveDelay"), autosaveDelay_, kWritingSettingsMinDelay,
                  kWritingSettingsMaxDelay, 17, writingSettingsMillis(autosaveDelay_),
                  [this](double value) { spawnLogged(setAutosaveDelay(value), kWritingSettingsLogTag); }});
    autosaveDelayRow_->setObjectName(QStringLiteral("reader-editor-autosave-delay"));
    column->addWidget(autosaveDelayRow_);
    return body;
}

// Copies the controller's state into the rows. It runs after every style change, including one
// that began with a drag in one of these rows; the dragged slider stays put because its value maps
// back to the same step.
void ReaderEditorWritingSettingsSheet::refreshStyle() {
    const reader::ReaderStyleState& current = style();
    fontWeight_->setValue(current.fontWeight, QString::number(std::lround(current.fontWeight)));
    letterSpacing_->setValue(current.letterSpacing, writingSettingsDecimals(current.letterSpacing, 1));
    wordSpacing_->setValue(current.wordSpacing, writingSettingsDecimals(current.wordSpacing, 1));
    // The index is -1 if the style holds an alignment that is not in the list.
    alignment_->setSelectedIndex(int(kWritingSettingsAlignments.indexOf(current.textAlign)));
    contentWidth_->setValue(current.maxColumnCount, QString::number(current.maxColumnCount));
    // Only the left margin is shown. A style with 20 on the left and 40 on the right reads 20, and
    // the first move of the slider makes both sides equal.
    horizontalMargin_->setValue(current.marginLeft, QString::number(std::lround(current.marginLeft)));
    topMargin_->setValue(current.marginTop, QString::number(std::lround(current.marginTop)));
}

// Brings the switches, chips and rows in line with the sheet's fields. Each behaviour setter calls
// it after changing its field, so it has to be cheap to repeat and must not start a save.
void ReaderEditorWritingSettingsSheet::refreshBehaviour() {
    if (keySoundSection_ != nullptr) {
        keySoundSwitch_->setValue(keySoundEnabled_);
        keySoundExtras_->setVisible(keySoundEnabled_);
        for (int index = 0; index < keySoundChips_.size(); ++index) {
            // The chips act on clicked, which setChecked does not emit, so no signal blocker is
            // needed here.
            keySoundChips_[index]->setChecked(kWritingSettingsSoundStyles[size_t(index)] == keySoundStyle_);
        }
        keySoundVolumeRow_->setValue(keySoundVolume_, writingSettingsPercent(keySoundVolume_));
    }
    autosaveSwitch_->setValue(autosaveEnabled_);
    // The delay stays readable in the subtitle while autosave is off and its row is disabled.
    autosaveSwitch_->setSubtitle(writingSettingsText("settingsAutosaveDelay") + QStringLiteral(": ") +
                                 writingSettingsMillis(autosaveDelay_));
    autosaveDelayRow_->setValue(autosaveDelay_, writingSettingsMillis(autosaveDelay_));
    autosaveDelayRow_->setEnabled(autosaveEnabled_);
    // Only while off: an effect also costs every repaint of the row.
    if (autosaveEnabled_) {
        // Qt deletes the old effect when another one or null is set, so the pointer must not be
        // kept anywhere.
        autosaveDelayRow_->setGraphicsEffect(nullptr);
    } else if (autosaveDelayRow_->graphicsEffect() == nullptr) {
        // Made only if the row has none, so repeated refreshes while autosave is off keep the same
        // effect. The row owns it once it is set.
        auto* dim = new QGraphicsOpacityEffect(autosaveDelayRow_);
        dim->setOpacity(kDisabledOpacity);
        autosaveDelayRow_->setGraphicsEffect(dim);
    }
}

// Takes the task by value so that it lives in this coroutine until the save has ended. A standard
// exception ends here, so whoever awaits a setter sees it finish normally. The body uses no member
// of the sheet, so closing the sheet during a save leaves nothing dangling.
QCoro::Task<void> ReaderEditorWritingSettingsSheet::store(QCoro::Task<void> saving) {
    try {
        co_await saving;
    } catch (const std::exception& error) {
        // The new value stays published and in force; only storing it failed.
        qDebug().noquote().nospace() << kWritingSettingsLogTag << "setting not stored: " << error.what();
    }
}

// Like the other setters, this is a plain function that returns store's task, not a coroutine. The
// field and the controls have therefore changed by the time it returns, whether or not the caller
// awaits the result.
QCoro::Task<void> ReaderEditorWritingSettingsSheet::setAutosaveEnabled(bool enabled) {
    autosaveEnabled_ = enabled;
    refreshBehaviour();
    return store(settings_.updateAutosaveEnabled(enabled));
}

QCoro::Task<void> ReaderEditorWritingSettingsSheet::setAutosaveDelay(double delayMillis) {
    autosaveDelay_ = delayMillis;
    refreshBehaviour();
    // The field keeps the slider's fractional value; only the number handed to the settings is
    // rounded to whole milliseconds.
    return store(settings_.updateAutosaveDelayMillis(std::llround(delayMillis)));
}

QCoro::Task<void> ReaderEditorWritingSettingsSheet::setKeySoundEnabled(bool enabled) {
    keySoundEnabled_ = enabled;
    // Shows or hides the chips, volume and preview at once, ahead of the save.
    refreshBehaviour();
    return store(settings_.updateEditorKeySoundEnabled(enabled));
}

QCoro::Task<void> ReaderEditorWritingSettingsSheet::setKeySoundStyle(settings::EditorKeySoundStyle style) {
    // Set first, because the refresh below decides from this field which chip is checked.
    keySoundStyle_ = style;
    // Ready before the author previews it or types.
    if (keySounds_ != nullptr) spawnLogged(keySounds_->prepare(style, keySoundVolume_), kWritingSettingsLogTag);
    refreshBehaviour();
    return store(settings_.updateEditorKeySoundStyle(style));
}

QCoro::Task<void> ReaderEditorWritingSettingsSheet::setKeySoundVolume(double volume) {
    // Nothing is prepared again for a new volume; the preview passes the current one with each
    // play.
    keySoundVolume_ = volume;
    refreshBehaviour();
    return store(settings_.updateEditorKeySoundVolume(volume));
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_writing_settings_sheet.cpp"
