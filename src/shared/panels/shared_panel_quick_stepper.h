#pragma once
// A label with its value text and a decrease/increase pair of segments. It
// keeps no value and knows no limits: the owner changes and clamps the
// value and gives the stepper the new value text.

#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"

#include <QIcon>

#include <functional>

class QLabel;

namespace quillory::panels {

class PanelSegmentedControl;

enum class SharedPanelQuickAdjustAction { Decrease, Increase };

struct SharedPanelQuickStepperParams {
    QString label;
    QString valueText;
    std::function<void()> onDecrease;
    std::function<void()> onIncrease;
    controls::SharedPanelColors colors;
    QIcon decreaseIcon;
    QIcon increaseIcon;
};

class SharedPanelQuickStepper : public PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 18;
    static constexpr double kFillOpacity = 0.92;
    static constexpr double kBorderOpacity = 0.84;

    explicit SharedPanelQuickStepper(SharedPanelQuickStepperParams params, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    QLabel* valueLabel() const { return value_; }
    PanelSegmentedControl* segments() const { return segments_; }

private:
    void press(SharedPanelQuickAdjustAction action);

    SharedPanelQuickStepperParams params_;
    QLabel* value_;
    PanelSegmentedControl* segments_;
};

}  // namespace quillory::panels
