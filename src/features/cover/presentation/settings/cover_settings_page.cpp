/*
 * Shows the cover preferences and writes each choice to the preference store as it is made. The
 * constructor builds the whole widget tree behind a busy indicator; a zero-delay timer then runs
 * load, which fills state_, copies it into the controls through showState and reveals the body.
 * From then on a control's handler tries store(), changes state_ only if that returned true, and
 * calls showState either way, so a failed write puts the control back to the held value. showState
 * dereferences the controls, so both cards must be built before it runs.
 */
#include "features/cover/presentation/settings/cover_settings_page.h"

#include "features/cover/presentation/cover_display_settings.h"
#include "features/cover/presentation/settings/cover_settings_preview.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_navigator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::cover {
namespace {

// CoverSettingsState::load reads the first four keys itself and takes both corner ratios from
// CoverDisplaySettings. The two ratio keys written by the sliders must therefore be the ones that
// class reads, or a moved slider would be forgotten when the page is opened again.
const QString kPageFormatKey = QStringLiteral("cover_pageFormat");
const QString kAspectRatioKey = QStringLiteral("cover_aspectRatio");
const QString kSpineModeKey = QStringLiteral("cover_spineMode");
const QString kShowGuidesKey = QStringLiteral("cover_showGuides");
// The right corner uses the key that names no side; only the left one says which side it is for.
const QString kRightRatioKey = QStringLiteral("cover_cornerRatio");
const QString kLeftRatioKey = QStringLiteral("cover_leftCornerRatio");

// The order here is the order of the segments on the page. The strings are stored as they stand
// and compared literally by the preview and by coverSpineModeLabelKey, so a renamed mode has to
// change in those places too.
const QStringList kSpineModes = {QStringLiteral("off"), QStringLiteral("gradient"), QStringLiteral("perspective"),
                                 QStringLiteral("solid")};

// Clamping comes first, so a ratio outside 0 to 0.08 lands on an end of the slider. One step is
// 0.0001: 0.04 / 0.08 * 800 gives position 400, and 0.02 gives 200.
int settingsSliderPosition(double ratio) {
    return int(std::lround(std::clamp(ratio, 0.0, CoverSettingsPage::kMaxCornerRatio) /
                           CoverSettingsPage::kMaxCornerRatio * CoverSettingsPage::kSliderSteps));
}

// The inverse of settingsSliderPosition: position 300 gives 300 / 800 * 0.08 = 0.03. The cast
// makes the division a floating-point one; in integers any position below 800 would give 0.
double settingsSliderRatio(int position) {
    return double(position) / CoverSettingsPage::kSliderSteps * CoverSettingsPage::kMaxCornerRatio;
}

// Checkable text segments in one exclusive group, named "<prefix>-<value>".
QWidget* settingsSegments(const QString& prefix, const QStringList& values, const QStringList& labels,
                          QList<QAbstractButton*>& buttons, std::function<void(const QString&)> chosen) {
    // values and labels are read with one index, so labels needs an entry for each value. The row
    // owns the buttons and the group; the caller's list merely points at them and must not be used
    // after the row is gone.
    auto* row = new QWidget;
    row->setObjectName(prefix);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the previous one,
    // and pressing the checked segment does not uncheck it.
    auto* group = new QButtonGroup(row);
    for (qsizetype i = 0; i < values.size(); ++i) {
        auto* button = new QToolButton(row);
        // settingsCheckSegment finds a segment again by this ending, so the part after the last
        // prefix dash has to be the stored value, not the translated label.
        button->setObjectName(prefix + u'-' + values.at(i));
        button->setText(labels.at(i));
        button->setCheckable(true);
        button->setProperty("appButton", QStringLiteral("outlined"));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(32);
        group->addButton(button);
        layout->addWidget(button);
        buttons << button;
        const QString value = values.at(i);
        // clicked, unlike toggled, is not emitted by setChecked, so showing a state does not count
        // as a choice. It is also emitted for the segment that is already checked, in which case
        // the same value is written once more. The value is captured by copy because the callback
        // outlives the loop.
        QObject::connect(button, &QToolButton::clicked, row, [chosen, value] { chosen(value); });
    }
    return row;
}

// Compares the end of the object name: "png" checks cover-settings-format-png. This needs values
// of which none ends in a dash and another value. An exclusive group refuses to uncheck its
// checked button, so a value that matches no segment leaves the earlier choice checked, or none if
// nothing was checked yet.
void settingsCheckSegment(const QList<QAbstractButton*>& buttons, const QString& value) {
    for (QAbstractButton* button : buttons) {
        const QSignalBlocker quiet(button);
        button->setChecked(button->objectName().endsWith(u'-' + value));
    }
}

}  // namespace

// A missing key gives the same value as the member's initialiser in CoverSettingsState. Keep the
// two alike, or a page without a store would start from other values than a page with an empty
// one.
CoverSettingsState CoverSettingsState::load(const platform::PreferenceStore& store) {
    const CoverDisplaySettings display = CoverDisplaySettings::load(store);
    CoverSettingsState state;
    state.rightRatio = display.rightCornerRatio;
    state.leftRatio = display.leftCornerRatio;
    state.pageFormat = store.readString(kPageFormatKey).value_or(QStringLiteral("png"));
    state.aspectRatio = store.readString(kAspectRatioKey).value_or(QStringLiteral("3/4"));
    state.spineMode = store.readString(kSpineModeKey).value_or(QStringLiteral("gradient"));
    state.showGuides = store.readBool(kShowGuidesKey).value_or(false);
    state.loaded = true;
    return state;
}

// Rounds to a whole percentage, so 0.024 reads "2%". The slider is finer than that: about a
// hundred neighbouring positions share one text.
QString coverCornerRatioHint(double ratio) { return QString::number(std::lround(ratio * 100)) + u'%'; }

CoverSettingsPage::CoverSettingsPage(std::shared_ptr<platform::PreferenceStore> store,
                                     std::function<app::AppNavigator*()> navigator, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), navigator_(std::move(navigator)) {
    setObjectName(QStringLiteral("cover-settings-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    auto* content = new QWidget(this);
    stack_ = new QStackedLayout(content);
    auto* waiting = new QWidget(content);
    auto* waitingLayout = new QVBoxLayout(waiting);
    auto* ring = new controls::AppBusyIndicator(32, waiting);
    ring->setObjectName(QStringLiteral("cover-settings-loading"));
    waitingLayout->addWidget(ring, 0, Qt::AlignCenter);
    // The first widget added becomes the current one, so the indicator is index 0 and shows until
    // load selects the body at index 1.
    stack_->addWidget(waiting);
    stack_->addWidget(buildBody());
    layout->addWidget(content, 1);
    // Read after the page is shown, so opening it never waits for the store.
    QTimer::singleShot(0, this, &CoverSettingsPage::load);
}

void CoverSettingsPage::load() {
    if (store_) state_ = CoverSettingsState::load(*store_);
    // Needed when store_ is null: the initial values then stand, and nothing else would mark them
    // as loaded.
    state_.loaded = true;
    // The controls get their values before the body is raised, so the page never appears with
    // unset sliders or empty hints.
    showState();
    stack_->setCurrentIndex(1);
}

// The callback holds its own copy of the navigator function, so running it does not touch the
// page's member.
QWidget* CoverSettingsPage::buildTitleBar() {
    return controls::titledGlassAppBar(l10n::textOf(QStringLiteral("coverRouteSettingsTitle")), [navigator = navigator_] { return app::popActionOf(navigator); },
                                       {QStringLiteral("cover-settings-app-bar"), QStringLiteral("cover-settings-back"),
                                        QStringLiteral("cover-settings-title")});
}

QWidget* CoverSettingsPage::buildBody() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(16);
    layout->addWidget(buildGeneralCard());
    layout->addWidget(buildSpineCard());
    // Takes up the spare height, which keeps the cards at the top at their natural size.
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("cover-settings-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport. As there is no horizontal scroll bar, a row
    // has to be able to shrink with it, which is why the labels in tile wrap and have a tiny
    // minimum width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    return scroll;
}

// Puts title and hint on the left and the control on the right; adding the control to the layout
// makes the row its parent. hintLabel may be null. It is passed for hints whose text changes
// later, so that showState can reach the label.
QWidget* CoverSettingsPage::tile(const QString& titleKey, const QString& hint, QWidget* control, QLabel** hintLabel) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = panels::panelLabel(l10n::textOf(titleKey), panels::kSmallTitlePixelSize, 500,
                                       theme.scheme().onSurface, row);
    title->setWordWrap(true);
    // Without this a long word would set the label's minimum width and push the control out of a
    // narrow row.
    title->setMinimumWidth(1);
    texts->addWidget(title);
    QLabel* hintText = panels::panelLabel(hint, 12, 400, theme.scheme().onSurfaceVariant, row);
    hintText->setWordWrap(true);
    hintText->setMinimumWidth(1);
    texts->addWidget(hintText);
    if (hintLabel != nullptr) *hintLabel = hintText;
    layout->addLayout(texts, 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QWidget* CoverSettingsPage::buildGeneralCard() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QWidget* formats = settingsSegments(QStringLiteral("cover-settings-format"), {"jpeg", "png"}, {"JPEG", "PNG"},
                                        formatButtons_, [this](const QString& value) {
                                            // By now the click has already checked the new
                                            // segment. If the write fails, pageFormat keeps its
                                            // value and showState checks the old segment again.
                                            if (store(kPageFormatKey, value)) state_.pageFormat = value;
                                            showState();
                                        });
    formats->setFixedWidth(160);
    layout->addWidget(tile(QStringLiteral("coverSettingsPageImageFormatTitle"),
                           l10n::textOf(QStringLiteral("coverSettingsPageImageFormatHint")), formats));
    // One proportion only: shown, never changed.
    aspect_ = new QComboBox;
    aspect_->setObjectName(QStringLiteral("cover-settings-aspect"));
    aspect_->addItem(QStringLiteral("3/4"));
    aspect_->setFixedWidth(112);
    aspect_->setEnabled(false);
    layout->addWidget(tile(QStringLiteral("coverSettingsAspectRatioTitle"),
                           l10n::textOf(QStringLiteral("coverSettingsAspectRatioHint")), aspect_));
    guides_ = new controls::Switch;
    guides_->setObjectName(QStringLiteral("cover-settings-guides"));
    // on is the position the switch has just flipped to. After a failed write showState flips it
    // back, and because that does not emit clicked the handler is not entered again.
    connect(guides_, &QAbstractButton::clicked, this, [this](bool on) {
        if (store(kShowGuidesKey, on)) state_.showGuides = on;
        showState();
    });
    layout->addWidget(tile(QStringLiteral("coverSettingsGuidesTitle"),
                           l10n::textOf(QStringLiteral("coverSettingsGuidesHint")), guides_));
    auto* card = new panels::SharedPanelSectionCard(
        {controls::SharedPanelColors::fromTheme(cards::cardTheme()), QString(), nullptr, false, body});
    card->setObjectName(QStringLiteral("cover-settings-general-card"));
    return card;
}

// One handler serves both corners: the member pointer says which ratio of state_ belongs to this
// slider and key says where it is stored.
QSlider* CoverSettingsPage::ratioSlider(const QString& objectName, const QString& key,
                                        double CoverSettingsState::*field) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(objectName);
    slider->setRange(0, kSliderSteps);
    slider->setFixedWidth(160);
    // With Qt's default tracking valueChanged comes for each new position of a drag, so hint and
    // preview follow the handle and the store is written many times per drag. showState then sets
    // the slider from the ratio, which gives the same position again (300 to 0.03 to 300), so the
    // handle does not jump.
    connect(slider, &QSlider::valueChanged, this, [this, key, field](int position) {
        const double ratio = settingsSliderRatio(position);
        if (store(key, ratio)) state_.*field = ratio;
        showState();
    });
    return slider;
}

QWidget* CoverSettingsPage::buildSpineCard() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QStringList labels;
    // Built by walking kSpineModes, which keeps labels and values at matching indexes for
    // settingsSegments.
    for (const QString& mode : kSpineModes) labels << l10n::textOf(coverSpineModeLabelKey(mode));
    layout->addWidget(settingsSegments(QStringLiteral("cover-settings-spine"), kSpineModes, labels, spineButtons_,
                                       [this](const QString& value) {
                                           if (store(kSpineModeKey, value)) state_.spineMode = value;
                                           showState();
                                       }));
    rightSlider_ = ratioSlider(QStringLiteral("cover-settings-right-ratio"), kRightRatioKey,
                               &CoverSettingsState::rightRatio);
    // The hint starts empty and showState writes the percentage. tile assigns rightHint_, so the
    // label can be named only after this call.
    layout->addWidget(tile(QStringLiteral("coverSettingsRightCornerRatioTitle"), QString(), rightSlider_, &rightHint_));
    leftSlider_ =
        ratioSlider(QStringLiteral("cover-settings-left-ratio"), kLeftRatioKey, &CoverSettingsState::leftRatio);
    layout->addWidget(tile(QStringLiteral("coverSettingsLeftCornerRatioTitle"), QString(), leftSlider_, &leftHint_));
    rightHint_->setObjectName(QStringLiteral("cover-settings-right-ratio-hint"));
    leftHint_->setObjectName(QStringLiteral("cover-settings-left-ratio-hint"));
    preview_ = new CoverSettingsPreview;
    layout->addWidget(preview_, 0, Qt::AlignHCenter);
    auto* card = new panels::SharedPanelSectionCard({controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                                                     l10n::textOf(QStringLiteral("coverSettingsSpineSectionTitle")),
                                                     nullptr, true, body});
    card->setObjectName(QStringLiteral("cover-settings-spine-card"));
    return card;
}

// No store and a failed write both give false, and the handlers treat them alike: without a store
// the controls return to the initial values after each try. Exceptions other than
// PreferenceWriteError pass through to the caller.
bool CoverSettingsPage::store(const QString& key, const QVariant& value) {
    if (!store_) return false;
    try {
        store_->write(key, value);
        return true;
    } catch (const platform::PreferenceWriteError& error) {
        // Not reported: the page keeps showing the value it had.
        qWarning().noquote() << "cover preference not stored:" << error.message();
        return false;
    }
}

// Brings format, spine, guides, sliders, hints and preview in line with state_. Handlers call it
// after a failed write too, so it must set each of these controls and not just the one that
// changed.
void CoverSettingsPage::showState() {
    settingsCheckSegment(formatButtons_, state_.pageFormat);
    settingsCheckSegment(spineButtons_, state_.spineMode);
    {
        const QSignalBlocker quiet(guides_);
        guides_->setChecked(state_.showGuides);
    }
    for (auto [slider, ratio] : {std::pair{rightSlider_, state_.rightRatio}, std::pair{leftSlider_, state_.leftRatio}}) {
        // Without the blocker setValue would emit valueChanged and write the slider's rounded
        // value back from inside showState. A loaded ratio of 0.03333 sits at position 333 and
        // would be stored as 0.0333 merely by opening the page.
        const QSignalBlocker quiet(slider);
        slider->setValue(settingsSliderPosition(ratio));
    }
    rightHint_->setText(coverCornerRatioHint(state_.rightRatio));
    leftHint_->setText(coverCornerRatioHint(state_.leftRatio));
    preview_->show(state_.rightRatio, state_.leftRatio, state_.spineMode);
}

}  // namespace quillory::cover

#include "moc_cover_settings_page.cpp"
