#pragma once
// The box around a slider row in a settings panel.

#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"

namespace quillory::panels {

class SharedPanelSliderCard : public PanelBox {
    Q_OBJECT

public:
    static constexpr double kRadius = 20;
    static constexpr double kFillOpacity = 0.18;
    static constexpr double kBorderOpacity = 0.58;

    SharedPanelSliderCard(const controls::SharedPanelColors& colors, QWidget* content, QWidget* parent = nullptr);
};

}  // namespace quillory::panels
