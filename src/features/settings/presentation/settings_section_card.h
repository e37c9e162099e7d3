#pragma once
// One section of a settings group: a panel section card in the theme's panel
// colours with its tiles stacked, the title line shown only when asked.

#include "shared/panels/shared_panel_section_card.h"

#include <QList>

namespace quillory::settings {

class SettingsSectionCard : public panels::SharedPanelSectionCard {
    Q_OBJECT

public:
    SettingsSectionCard(const QString& title, const QList<QWidget*>& tiles, bool showTitle,
                        QWidget* parent = nullptr);
};

}  // namespace quillory::settings
