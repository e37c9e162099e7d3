/*
 * Builds the small widgets of the AI settings cards, taking colours and text sizes from the card
 * theme while each one is constructed. The text helpers all go through aiCardText and differ in
 * size, weight and colour. AiGroupSummaryCard fills the empty layout its base class
 * AiSettingsInsetCard leaves it. AiCountStepper passes a click through send to its owner's
 * callback, and its display moves when the owner answers with setValue.
 */
#include "features/ai/presentation/ai_settings_cards.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

// Looked up on each call and not kept, so a widget gets whatever scheme cardTheme() returns at the
// time it is built.
const appearance::AppColorScheme& aiCardScheme() { return cards::cardTheme().scheme(); }

int aiCardBodyPixels() { return cards::cardTheme().textStyles().bodyMedium.pixelSize; }
int aiCardSmallPixels() { return cards::cardTheme().textStyles().bodySmall.pixelSize; }

// Common base of the card texts. Without the minimum width of 1, a wrapping label would ask for at
// least the width its longest word needs and could keep a narrow card from shrinking.
QLabel* aiCardText(const QString& text, int pixels, int weight, const QColor& colour, QWidget* parent) {
    QLabel* label = panels::panelLabel(text, pixels, weight, colour, parent);
    label->setWordWrap(true);
    label->setMinimumWidth(1);
    return label;
}

// The fixed square of 32 leaves 6 pixels around the 20 pixel icon and makes both stepper buttons
// equally wide.
QToolButton* aiStepperButton(appearance::AppIconRole role, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(appearance::AppIcon::icon(role, aiCardScheme().primary, 20));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 32);
    return button;
}

// One locked source: a pill holding the lock and its label, cut with an ellipsis when long.
QWidget* aiFixedSourceChip(const QString& label, QWidget* parent) {
    const appearance::AppColorScheme& scheme = aiCardScheme();
    auto* chip = new panels::PanelBox(16, scheme.surfaceContainerHigh, scheme.outlineVariant, parent);
    chip->setObjectName(QStringLiteral("ai-fixed-source-chip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    auto* lock = new QLabel(chip);
    // A label shows a finished pixmap, not an icon that can be drawn again at another scale, so
    // the chip's device pixel ratio is passed in to keep the lock sharp on dense screens.
    lock->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::lock, 16, scheme.primary,
                                                chip->devicePixelRatioF()));
    row->addWidget(lock, 0, Qt::AlignVCenter);
    // The label is created empty because the cut is measured with its own font. Text up to 220
    // pixels wide stays whole; the tooltip carries the full label in either case.
    QLabel* text = panels::panelLabel(QString(), aiCardSmallPixels(), 500, scheme.onSurface, chip);
    text->setText(text->fontMetrics().elidedText(label, Qt::ElideRight, 220));
    text->setToolTip(label);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return chip;
}

}  // namespace

AiSettingsCard::AiSettingsCard(const QString& title, QWidget* body, QWidget* parent)
    : panels::SharedPanelSectionCard({controls::SharedPanelColors::fromTheme(cards::cardTheme()), title, nullptr, true,
                                      body},
                                     parent) {
    setObjectName(QStringLiteral("ai-settings-card"));
}

// A null row leaves the padded layout empty for a subclass to fill. A given row becomes a child of
// the card through the layout.
AiSettingsInsetCard::AiSettingsInsetCard(QWidget* row, QWidget* parent)
    : panels::PanelBox(16, aiCardScheme().surfaceContainer, aiCardScheme().outline, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(0);
    if (row != nullptr) layout->addWidget(row);
}

AiGroupSummaryCard::AiGroupSummaryCard(const QString& text, QWidget* parent) : AiSettingsInsetCard(nullptr, parent) {
    setObjectName(QStringLiteral("ai-group-summary-card"));
    // Relies on the base constructor having installed a QHBoxLayout; with another layout type
    // there the cast would yield null. The spacing goes from 0 to 10 because this card holds two
    // items, not one.
    auto* layout = qobject_cast<QHBoxLayout*>(this->layout());
    layout->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::info, 18, aiCardScheme().primary,
                                                devicePixelRatioF()));
    // Top alignment keeps the icon beside the first line when the text wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    text_ = aiSettingsHintText(text, this);
    layout->addWidget(text_, 1);
}

// params_.value is the number on display and the base of the next step. The buttons and the label
// are created before showValue, which writes to all three.
AiCountStepper::AiCountStepper(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("ai-count-stepper"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    minus_ = aiStepperButton(appearance::AppIconRole::removeCircleOutline, QStringLiteral("ai-count-stepper-minus"), this);
    plus_ = aiStepperButton(appearance::AppIconRole::addCircleOutline, QStringLiteral("ai-count-stepper-plus"), this);
    value_ = panels::panelLabel(QString(), aiCardBodyPixels(), 600, aiCardScheme().onSurface, this);
    value_->setObjectName(QStringLiteral("ai-count-stepper-value"));
    value_->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the buttons in place while the number of digits changes.
    value_->setFixedWidth(96);
    row->addWidget(minus_);
    row->addWidget(value_);
    row->addWidget(plus_);
    // The value is read at the click, not when connecting. With 600 shown and a step of 200, plus
    // reports 800, and the label stays at 600 until the owner calls setValue(800).
    connect(minus_, &QToolButton::clicked, this, [this] { send(params_.value - params_.step); });
    connect(plus_, &QToolButton::clicked, this, [this] { send(params_.value + params_.step); });
    showValue();
}

// Does not call onChanged, so an owner may call it from inside that callback without starting a
// loop. The value is not limited either: one outside the range is shown as given.
void AiCountStepper::setValue(int value) {
    params_.value = value;
    showValue();
}

// With a maximum of 4000, stepping 3900 by 200 asks for 4100 and reports 4000. The minimum must
// not exceed the maximum, as std::clamp requires. Without a callback a click has no effect.
void AiCountStepper::send(int value) const {
    if (params_.onChanged) params_.onChanged(std::clamp(value, params_.minimum, params_.maximum));
}

void AiCountStepper::showValue() {
    // One line in the fixed box, which clips a long unit rather than widening the row.
    value_->setText(QString::number(params_.value) + params_.unit);
    // At a limit the button leading further out is disabled. A value of 5000 over a maximum of
    // 4000 disables plus but leaves minus usable, and a step of 200 then reports 4000, not 4800.
    // With the default parameters both buttons are disabled.
    minus_->setEnabled(params_.value > params_.minimum);
    plus_->setEnabled(params_.value < params_.maximum);
}

// labels_ keeps the full texts, while the chips may show them shortened. Each entry gets its own
// chip, duplicates included, and an empty list gives an empty row.
AiFixedSourceChips::AiFixedSourceChips(const QStringList& labels, QWidget* parent)
    : QWidget(parent), labels_(labels) {
    setObjectName(QStringLiteral("ai-fixed-source-chips"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* flow = new controls::AppChipRow(8, this);
    for (const QString& label : labels) flow->addChip(aiFixedSourceChip(label, flow));
    layout->addWidget(flow);
}

QLabel* aiSettingsTitleText(const QString& text, QWidget* parent) {
    return aiCardText(text, aiCardBodyPixels(), 600, aiCardScheme().onSurface, parent);
}

QLabel* aiSettingsBodyText(const QString& text, QWidget* parent) {
    return aiCardText(text, aiCardBodyPixels(), 400, aiCardScheme().onSurface, parent);
}

QLabel* aiSettingsHintText(const QString& text, QWidget* parent) {
    return aiCardText(text, aiCardSmallPixels(), 400, aiCardScheme().onSurfaceVariant, parent);
}

QLabel* aiSettingsSmallText(const QString& text, QWidget* parent) {
    return aiCardText(text, aiCardSmallPixels(), 400, aiCardScheme().onSurface, parent);
}

QLabel* aiSourceGroupLabel(const QString& text, QWidget* parent) {
    // One pixel above the theme's small text, so the caption follows the theme's size: a small
    // size of 12 gives 13.
    QLabel* label = aiCardText(text, aiCardSmallPixels() + 1, 600, aiCardScheme().onSurface, parent);
    label->setObjectName(QStringLiteral("ai-source-group-label"));
    return label;
}

// The toggle must not be null and needs its object name before this call, because the subtitle's
// name is derived from it once. The row is returned without a parent, for the caller to place.
QWidget* aiSettingsSwitchRow(const QString& title, const QString& subtitle, controls::Switch* toggle) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(aiSettingsTitleText(title, row));
    if (!subtitle.isEmpty()) {
        QLabel* hint = aiSettingsSmallText(subtitle, row);
        hint->setObjectName(toggle->objectName() + QStringLiteral("-subtitle"));
        texts->addWidget(hint);
    }
    // The stretch gives the texts all spare width and so pushes the switch to the end of the row.
    line->addLayout(texts, 1);
    // From here the toggle is a child of the row and is deleted with it.
    toggle->setParent(row);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

QWidget* aiSettingsDivider(QWidget* parent) {
    auto* divider = new QFrame(parent);
    divider->setObjectName(QStringLiteral("ai-settings-divider"));
    divider->setFixedHeight(1);
    // A frame without a shape draws nothing itself; filling the background is what paints the
    // Window colour set below as a line.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, appearance::withAlpha(aiCardScheme().outlineVariant, 0.72));
    divider->setPalette(palette);
    return divider;
}

}  // namespace quillory::ai

#include "moc_ai_settings_cards.cpp"
