/*
 * Shows a label over its value text beside a two-segment control, and turns each segment press
 * into the owner's decrease or increase callback. Nothing here computes a value: after a callback
 * the text stays as it was until the owner calls setValueText.
 */
#include "shared/panels/shared_panel_quick_stepper.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

// The base class is initialised before params_, so it can still read the colours from params.
// After the move the body must use params_ only.
SharedPanelQuickStepper::SharedPanelQuickStepper(SharedPanelQuickStepperParams params, QWidget* parent)
    : PanelBox(kRadius, appearance::withAlpha(params.colors.surface, kFillOpacity),
               appearance::withAlpha(params.colors.outline, kBorderOpacity), parent),
      params_(std::move(params)) {
    setObjectName(QStringLiteral("sharedPanelQuickStepper"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = panelLabel(params_.label, 12, 700, params_.colors.text, this);
    label->setObjectName(QStringLiteral("stepperLabel"));
    value_ = panelLabel(params_.valueText, 12, 600, params_.colors.mutedText, this);
    value_->setObjectName(QStringLiteral("stepperValue"));
    texts->addWidget(label);
    texts->addWidget(value_);
    row->addLayout(texts, 1);
    // Never selected: each press is one step, not a choice.
    segments_ = new PanelSegmentedControl(
        params_.colors, {params_.decreaseIcon, params_.increaseIcon}, -1,
        [this](int index) {
            // The index follows the order of the icon list above: 0 is the decrease icon, 1 the
            // increase icon. Swapping the icons means swapping this test too.
            press(index == 0 ? SharedPanelQuickAdjustAction::Decrease : SharedPanelQuickAdjustAction::Increase);
        },
        this);
    segments_->setFixedWidth(112);
    row->addWidget(segments_);
}

void SharedPanelQuickStepper::setValueText(const QString& text) {
    // The stored params are updated along with the label so that the two hold the same text.
    params_.valueText = text;
    value_->setText(text);
}

void SharedPanelQuickStepper::press(SharedPanelQuickAdjustAction action) {
    const std::function<void()>& call =
        action == SharedPanelQuickAdjustAction::Decrease ? params_.onDecrease : params_.onIncrease;
    // An empty callback makes the press do nothing; calling an empty std::function would throw.
    if (call) {
        call();
    }
}

}  // namespace quillory::panels

#include "moc_shared_panel_quick_stepper.cpp"
