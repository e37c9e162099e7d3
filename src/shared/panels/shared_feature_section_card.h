#pragma once
// A section of a feature page: a panel section card in the theme's colours
// with its header, stacking its children 12 apart.

#include "shared/panels/shared_panel_section_card.h"

#include <QList>

namespace quillory::panels {

class SharedFeatureSectionCard : public SharedPanelSectionCard {
    Q_OBJECT

public:
    static constexpr int kChildGap = 12;

    SharedFeatureSectionCard(const QString& title, QWidget* trailing, QList<QWidget*> children,
                             QWidget* parent = nullptr);
};

}  // namespace quillory::panels
