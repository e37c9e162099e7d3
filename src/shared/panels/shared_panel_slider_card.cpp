/*
 * Wraps one content widget in a rounded box whose fill and border are the outline colour at two
 * opacities.
 */
#include "shared/panels/shared_panel_slider_card.h"

#include "shared/appearance/app_color_scheme.h"

#include <QVBoxLayout>

namespace quillory::panels {

SharedPanelSliderCard::SharedPanelSliderCard(const controls::SharedPanelColors& colors, QWidget* content,
                                             QWidget* parent)
    : PanelBox(kRadius, appearance::withAlpha(colors.outline, kFillOpacity),
               appearance::withAlpha(colors.outline, kBorderOpacity), parent) {
    setObjectName(QStringLiteral("sharedPanelSliderCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 8);
    // The box becomes the parent of the content. Null content leaves an empty box with its
    // margins.
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
}

}  // namespace quillory::panels

#include "moc_shared_panel_slider_card.cpp"
