/*
 * Builds a scrolling settings column out of small self-painted controls: writing-mode switches, an
 * immersive-mode button and, when a settings notifier is given, a key sound section. Data makes a
 * round trip: a click calls the controller or the notifier, then a refresh reads the state back
 * and sets the controls from it, and their changed signals lead to the same refresh. The switches
 * and chips therefore hold no truth of their own. This relies on user actions being heard through
 * clicked, which programmatic setChecked calls do not emit, and on the slider being silenced while
 * it is refreshed.
 */
#include "features/desktop/presentation/desktop_work_settings_panel.h"


#include "core/uncaught_failure.h"
#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quillory::desktop {
namespace {

// Goes along with every settings update handed to spawnReported, so the updates started here share
// one tag.
const QString kWorkSettingsFailureTag = QStringLiteral("desktop-work-settings");
constexpr int kWorkSettingsHeadingSize = 13;
constexpr int kWorkSettingsButtonIcon = 17;
constexpr int kWorkSettingsRowIcon = 20;
constexpr int kWorkSettingsTrackWidth = 40;
constexpr int kWorkSettingsTrackHeight = 24;
constexpr int kWorkSettingsChipHeight = 28;
constexpr int kWorkSettingsChipPadding = 12;
constexpr int kWorkSettingsChipGap = 6;
constexpr int kWorkSettingsDividerHeight = 24;

struct WorkSettingsSoundStyle {
    settings::EditorKeySoundStyle style;
    QString (l10n::AppLocalizations::*name)() const;
};

// The order is that of the chips on screen. DesktopKeySoundSection::refresh also matches chips to
// styles by index, so chips must be made from this array, one per entry and in this order.
constexpr std::array<WorkSettingsSoundStyle, 5> kWorkSettingsSoundStyles{{
    {settings::EditorKeySoundStyle::Typewriter, &l10n::AppLocalizations::desktopKeySoundTypewriter},
    {settings::EditorKeySoundStyle::Mechanical, &l10n::AppLocalizations::desktopKeySoundMechanical},
    {settings::EditorKeySoundStyle::Soft, &l10n::AppLocalizations::desktopKeySoundSoft},
    {settings::EditorKeySoundStyle::Wood, &l10n::AppLocalizations::desktopKeySoundWood},
    {settings::EditorKeySoundStyle::Retro, &l10n::AppLocalizations::desktopKeySoundRetro},
}};

// The paint handlers call this on each paint and so use the current scheme. Labels and button
// icons take their colours once, when they are built.
const appearance::AppColorScheme& workSettingsScheme() { return cards::cardTheme().scheme(); }

QLabel* workSettingsHeading(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, kWorkSettingsHeadingSize, QFont::Bold, workSettingsScheme().onSurface, parent);
}

// An outlined full-width button with a leading icon.
QPushButton* workSettingsOutlinedButton(const QString& key, const QString& text, appearance::AppIconRole icon,
                                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setProperty("appButton", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kWorkSettingsButtonIcon, kWorkSettingsButtonIcon));
    // The icon is rendered in the primary colour here and is not redrawn by this code if the
    // scheme changes later.
    button->setIcon(appearance::AppIcon::icon(icon, workSettingsScheme().primary, kWorkSettingsButtonIcon));
    return button;
}

// A row's leading icon.
class WorkSettingsRowGlyph final : public QWidget {
public:
    WorkSettingsRowGlyph(appearance::AppIconRole glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) {
        setFixedSize(kWorkSettingsRowIcon, kWorkSettingsRowIcon);
        // Lets presses and hover pass to the row underneath, which is the actual button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        appearance::AppIcon::icon(glyph_, workSettingsScheme().onSurfaceVariant, kWorkSettingsRowIcon)
            .paint(&painter, rect());
    }

private:
    appearance::AppIconRole glyph_;
};

// The switch drawn at the end of a row, in the row's checked state.
class WorkSettingsSwitchTrack final : public QWidget {
public:
    // The row is also the parent here, so the borrowed pointer stays valid as long as the track
    // exists. The track keeps no on/off state and asks the row at each paint.
    WorkSettingsSwitchTrack(const QAbstractButton* row, QWidget* parent) : QWidget(parent), row_(row) {
        setFixedSize(kWorkSettingsTrackWidth, kWorkSettingsTrackHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = workSettingsScheme();
        const bool on = row_->isChecked();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel to leave room for the outline's stroke. In the 40 by 24 widget the
        // track is 38 by 22 with a radius of 11. When on, the knob is 16 wide and centred at x =
        // 39 - 11 = 28; when off, it is 12 wide and centred at x = 1 + 11 = 12.
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = track.height() / 2;
        painter.setPen(on ? QPen(Qt::NoPen) : QPen(scheme.outline, 1.5));
        painter.setBrush(on ? scheme.primary : scheme.surfaceContainerHighest);
        painter.drawRoundedRect(track, radius, radius);
        // The knob grows when on, as the toolkit's switch does.
        const qreal knob = on ? track.height() - 6 : track.height() - 10;
        const qreal centreX = on ? track.right() - radius : track.left() + radius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? scheme.onPrimary : scheme.outline);
        painter.drawEllipse(QPointF(centreX, track.center().y()), knob / 2, knob / 2);
    }

private:
    const QAbstractButton* row_;
};

// A dense row with an icon slot, a title, a subtitle and a switch; a click
// anywhere on it toggles it.
class WorkSettingsSwitchRow final : public QAbstractButton {
public:
    // The whole row is one checkable button; its glyph, labels and track are children that only
    // display. Because the children let the mouse through, a press on any of them toggles the row.
    // Owners should listen to clicked for user input and use setChecked to show a state.
    WorkSettingsSwitchRow(const QString& key, appearance::AppIconRole icon, const QString& title,
                          const QString& subtitle, QWidget* parent)
        : QAbstractButton(parent) {
        const appearance::AppColorScheme& scheme = workSettingsScheme();
        setObjectName(key);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // A click toggles without leaving a focus highlight; the keyboard still reaches it.
        setFocusPolicy(Qt::TabFocus);
        // The title lives in a child label and the button has no text of its own, so assistive
        // tools need the name set here.
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 6, 2, 6);
        row->setSpacing(14);
        // Rows without a glyph keep the slot so the titles line up.
        row->addWidget(new WorkSettingsRowGlyph(icon, this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel* titleLabel = panels::panelLabel(title, 14, QFont::Medium, scheme.onSurface, this);
        QLabel* subtitleLabel = panels::panelLabel(subtitle, 12, QFont::Normal, scheme.onSurfaceVariant, this);
        subtitleLabel->setWordWrap(true);
        texts->addWidget(titleLabel);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        auto* track = new WorkSettingsSwitchTrack(this, this);
        row->addWidget(track, 0, Qt::AlignVCenter);
        // Listens to toggled rather than clicked, so the track is also repainted when a refresh
        // changes the state from code.
        connect(this, &QAbstractButton::toggled, track, qOverload<>(&QWidget::update));
        for (QLabel* label : {titleLabel, subtitleLabel}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // At rest the row paints nothing and the panel's surface shows; the tint appears only on
        // hover, press or keyboard focus.
        if (!underMouse() && !isDown() && !hasFocus()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(workSettingsScheme().onSurface, isDown() ? 0.10 : 0.05));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// A compact choice chip, filled while selected.
class WorkSettingsChoiceChip final : public QAbstractButton {
public:
    // Being checkable, a chip flips itself on every click, even when it was the selected one.
    // Nothing here makes chips exclusive; the section that owns them restores a single selection
    // in its refresh.
    WorkSettingsChoiceChip(const QString& key, const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(key);
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFont(panels::panelFont(font(), 13, QFont::Medium));
    }

    // QAbstractButton computes no size from its text, so the chip does: a label 40 pixels wide
    // gives 40 + 2 * 12 = 64 by 28.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()) + 2 * kWorkSettingsChipPadding, kWorkSettingsChipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = workSettingsScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp
        // under antialiasing.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(isChecked() ? QPen(Qt::NoPen) : QPen(scheme.outlineVariant, 1));
        painter.setBrush(isChecked() ? scheme.secondaryContainer : QColor(Qt::transparent));
        painter.drawRoundedRect(box, 8, 8);
        // Laid over the fill and under the text, so a selected chip shows hover and press as well.
        if (underMouse() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.06));
            painter.drawRoundedRect(box, 8, 8);
        }
        // The pen may have been switched off above, and text is drawn with the pen, so it is set
        // again.
        painter.setPen(isChecked() ? scheme.onSecondaryContainer : scheme.onSurfaceVariant);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A full-width line in the middle of its height.
class WorkSettingsDivider final : public QWidget {
public:
    explicit WorkSettingsDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(kWorkSettingsDividerHeight); }

protected:
    void paintEvent(QPaintEvent*) override {
        // With a height of 24 the line lies at y = 12.
        QPainter(this).fillRect(QRect(0, height() / 2, width(), 1), workSettingsScheme().outlineVariant);
    }
};

// The slider position of a volume, clamped to the slider's range.
int workSettingsVolumeStep(double volume) {
    const int step = int(std::lround(volume * 100 / DesktopKeySoundSection::kVolumeStepPercent));
    return std::clamp(step, DesktopKeySoundSection::kFirstVolumeStep, DesktopKeySoundSection::kLastVolumeStep);
}

}  // namespace

// Both pointers may be null. Without a controller the mode switches and the immersive button are
// shown disabled; without settings the key sound section is left out. Neither object is given a
// parent or deleted here.
DesktopWorkSettingsPanel::DesktopWorkSettingsPanel(std::function<void()> onClose,
                                                   DesktopWritingModeController* writingModes,
                                                   std::function<void()> onSaveAsDefault,
                                                   settings::AppSettingsNotifier* settings, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)), writingModes_(writingModes) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so with the horizontal bar off long hints wrap
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(0);

    saveAsDefault_ = workSettingsOutlinedButton(
        QStringLiteral("desktop-layout-save-default"),
        l10n::AppLocalizations::of().desktopWorkSettingsSaveAsDefault(), appearance::AppIconRole::tune, body);
    // The callback is moved into the connection, so the panel keeps no member for it. An empty one
    // makes the click do nothing.
    connect(saveAsDefault_, &QPushButton::clicked, this, [action = std::move(onSaveAsDefault)] {
        if (action) action();
    });
    column->addWidget(saveAsDefault_);
    column->addSpacing(16);
    column->addWidget(
        workSettingsHeading(l10n::AppLocalizations::of().desktopWorkSettingsWritingView(), body));
    column->addSpacing(4);

    focus_ = new WorkSettingsSwitchRow(QStringLiteral("desktop-writing-focus"),
                                       appearance::AppIconRole::centerFocus,
                                       l10n::AppLocalizations::of().desktopWorkSettingsFocusMode(),
                                       l10n::AppLocalizations::of().desktopWorkSettingsFocusModeHint(), body);
    typewriter_ = new WorkSettingsSwitchRow(
        QStringLiteral("desktop-writing-typewriter"), appearance::AppIconRole::alignCenter,
        l10n::AppLocalizations::of().desktopWorkSettingsTypewriterMode(),
        l10n::AppLocalizations::of().desktopWorkSettingsTypewriterModeHint(), body);
    autoImmersive_ = new WorkSettingsSwitchRow(
        QStringLiteral("desktop-writing-auto-immersive"), appearance::AppIconRole::autoAwesome,
        l10n::AppLocalizations::of().desktopWorkSettingsAutoImmersive(),
        l10n::AppLocalizations::of().desktopWorkSettingsAutoImmersiveHint(), body);
    for (QAbstractButton* row : {focus_, typewriter_, autoImmersive_}) column->addWidget(row);
    // By the time clicked arrives the row has already flipped itself. The refresh then reads the
    // controller back, so if focus mode was not accepted the switch returns to off. Using toggled
    // here would call the controller again whenever refreshModes sets a check.
    connect(focus_, &QAbstractButton::clicked, this, [this](bool on) {
        if (writingModes_ != nullptr) writingModes_->setFocusMode(on);
        refreshModes();
    });
    connect(typewriter_, &QAbstractButton::clicked, this, [this](bool on) {
        if (writingModes_ != nullptr) writingModes_->setTypewriterMode(on);
        refreshModes();
    });
    connect(autoImmersive_, &QAbstractButton::clicked, this, [this](bool on) {
        if (writingModes_ != nullptr) writingModes_->setAutoImmersiveEnabled(on);
        refreshModes();
    });
    if (writingModes_ != nullptr) {
        // Covers modes changed from elsewhere, so the switches follow while the panel is open.
        connect(writingModes_, &DesktopWritingModeController::changed, this, &DesktopWorkSettingsPanel::refreshModes);
        // The controller may go before the panel. Its pointer is cleared first, because
        // refreshModes would otherwise call into a destroyed object; the refresh then disables the
        // controls.
        connect(writingModes_, &QObject::destroyed, this, [this] {
            writingModes_ = nullptr;
            refreshModes();
        });
    }

    column->addSpacing(8);
    enterImmersive_ =
        workSettingsOutlinedButton(QStringLiteral("desktop-enter-immersive"),
                                   l10n::AppLocalizations::of().desktopWorkSettingsEnterImmersive(),
                                   appearance::AppIconRole::fullscreen, body);
    connect(enterImmersive_, &QPushButton::clicked, this, &DesktopWorkSettingsPanel::enterImmersiveNow);
    column->addWidget(enterImmersive_);

    // The section dereferences its notifier without a check, so this condition is what keeps null
    // out of it.
    if (settings != nullptr) {
        column->addWidget(new WorkSettingsDivider(body));
        keySounds_ = new DesktopKeySoundSection(settings, body);
        column->addWidget(keySounds_);
    }
    column->addStretch(1);
    // Done once the body has its layout and children, as QScrollArea expects the layout to be in
    // place before setWidget.
    scroll->setWidget(body);
    // The panel's surface shows through; setWidget would fill it with the window colour.
    body->setAutoFillBackground(false);
    // Comes last because it touches all three rows and the immersive button, which must exist by
    // then.
    refreshModes();
}

// Copies the controller's state into the controls. It can run at any time and any number of times,
// since setChecked emits toggled but not clicked and so never writes back. With no controller
// every switch shows off and is disabled.
void DesktopWorkSettingsPanel::refreshModes() {
    const bool known = writingModes_ != nullptr;
    focus_->setChecked(known && writingModes_->focusMode());
    typewriter_->setChecked(known && writingModes_->typewriterMode());
    autoImmersive_->setChecked(known && writingModes_->autoImmersiveEnabled());
    for (QAbstractButton* row : {focus_, typewriter_, autoImmersive_}) row->setEnabled(known);
    enterImmersive_->setEnabled(known);
}

// Closes first and enters immersive mode second. The close callback is copied because the member
// would be destroyed with the panel while it was still running. After that call only locals are
// used, and the guarded pointer turns null if the controller went away too, in which case the
// second step is skipped.
void DesktopWorkSettingsPanel::enterImmersiveNow() {
    // Closing may delete this panel: keep what the second step needs first.
    const QPointer<DesktopWritingModeController> modes(writingModes_);
    const std::function<void()> close = onClose_;
    if (close) close();
    if (modes) modes->enterImmersive();
}

// Requires a notifier that is not null and that outlives the section's use of it, as the handlers
// below call it directly. Each control writes through the notifier, and refresh is the one place
// that sets what the controls show.
DesktopKeySoundSection::DesktopKeySoundSection(settings::AppSettingsNotifier* settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("desktop-key-sound-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    column->addWidget(
        workSettingsHeading(l10n::AppLocalizations::of().desktopWorkSettingsKeyboardSound(), this));
    column->addSpacing(4);

    enabled_ = new WorkSettingsSwitchRow(
        QStringLiteral("desktop-editor-key-sound"), appearance::AppIconRole::keyboard,
        l10n::AppLocalizations::of().desktopWorkSettingsTypingSound(),
        l10n::AppLocalizations::of().desktopWorkSettingsTypingSoundHint(), this);
    column->addWidget(enabled_);
    // The switch has flipped already, so the refresh brings it and the visibility of the controls
    // below in line with what the notifier holds right after the update was started.
    connect(enabled_, &QAbstractButton::clicked, this, [this](bool on) {
        spawnReported(settings_->updateEditorKeySoundEnabled(on), kWorkSettingsFailureTag);
        refresh(settings_->value());
    });

    // Groups the chips and the volume under one widget, so refresh can hide them together while
    // the sound is off.
    controls_ = new QWidget(this);
    auto* controlColumn = new QVBoxLayout(controls_);
    controlColumn->setContentsMargins(0, 8, 0, 0);
    controlColumn->setSpacing(8);
    auto* chipRows = new controls::FlowLayout(kWorkSettingsChipGap);
    for (const WorkSettingsSoundStyle& entry : kWorkSettingsSoundStyles) {
        auto* chip =
            new WorkSettingsChoiceChip(QStringLiteral("desktop-key-sound-") + keySoundStyleName(entry.style),
                                       (l10n::AppLocalizations::of().*entry.name)(), controls_);
        chipRows->addWidget(chip);
        chips_.append(chip);
        // The refresh is needed even if the style does not change. With Soft selected, a click on
        // Soft unchecks that chip; the state still says Soft, so the refresh checks it again. With
        // another chip clicked, it also clears the old one.
        connect(chip, &QAbstractButton::clicked, this, [this, style = entry.style] {
            spawnReported(settings_->updateEditorKeySoundStyle(style), kWorkSettingsFailureTag);
            refresh(settings_->value());
        });
    }
    controlColumn->addLayout(chipRows);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->setContentsMargins(0, 4, 0, 0);
    const appearance::AppColorScheme& scheme = workSettingsScheme();
    volumeRow->addWidget(panels::panelLabel(l10n::AppLocalizations::of().desktopWorkSettingsVolume(), 12,
                                            QFont::Normal, scheme.onSurface, controls_));
    volumeRow->addStretch(1);
    volumeValue_ = panels::panelLabel(QString(), 12, QFont::Medium, scheme.onSurfaceVariant, controls_);
    volumeValue_->setObjectName(QStringLiteral("desktop-key-sound-volume-value"));
    volumeRow->addWidget(volumeValue_);
    controlColumn->addLayout(volumeRow);

    volume_ = new QSlider(Qt::Horizontal, controls_);
    volume_->setObjectName(QStringLiteral("desktop-key-sound-volume"));
    // The range is set before valueChanged is connected. Moving the minimum can shift the slider's
    // initial value, and with the connection in place that would be stored as the user's volume.
    volume_->setRange(kFirstVolumeStep, kLastVolumeStep);
    volume_->setSingleStep(1);
    volume_->setPageStep(1);
    volume_->setCursor(Qt::PointingHandCursor);
    controlColumn->addWidget(volume_);
    // Fires for dragging, keys and the wheel alike, once per step, and each step starts an update.
    // The percentage label is not touched here; it follows when the notifier reports the change.
    connect(volume_, &QSlider::valueChanged, this, [this](int step) {
        // Whole percents, so the stored value reads 0.35 rather than 0.35000000000000003.
        spawnReported(settings_->updateEditorKeySoundVolume(step * kVolumeStepPercent / 100.0),
                      kWorkSettingsFailureTag);
    });
    column->addWidget(controls_);

    connect(settings_, &settings::AppSettingsNotifier::changed, this, &DesktopKeySoundSection::refresh);
    // Gives the controls their first values; until this call the percentage label is empty and no
    // chip is checked.
    refresh(settings_->value());
}

void DesktopKeySoundSection::refresh(const settings::AppSettingsState& state) {
    enabled_->setChecked(state.editorKeySoundEnabled);
    controls_->setVisible(state.editorKeySoundEnabled);
    for (qsizetype index = 0; index < chips_.size(); ++index) {
        // Exactly the chip whose table entry equals the stored style ends up checked, which stands
        // in for an exclusive button group.
        chips_[index]->setChecked(kWorkSettingsSoundStyles.at(std::size_t(index)).style == state.editorKeySoundStyle);
    }
    // Shows the stored volume, not the slider's step: 0.37 reads 37% even where the slider has to
    // sit on a nearby step.
    volumeValue_->setText(QString::number(std::lround(state.editorKeySoundVolume * 100)) + u'%');
    // Without the blocker, setValue would emit valueChanged and write the rounded step back,
    // turning a stored volume that lies between two steps into a different one just by being
    // displayed. The block ends with this method, and the slider still moves.
    const QSignalBlocker quiet(volume_);
    volume_->setValue(workSettingsVolumeStep(state.editorKeySoundVolume));
}

}  // namespace quillory::desktop

#include "moc_desktop_work_settings_panel.cpp"
