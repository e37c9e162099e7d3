#pragma once
// A row of the settings page's navigation column: icon, title and, when not
// blank, the group's summary. The selected row is tinted with the primary
// colour: a faint fill, a thicker primary border, icon and title in primary.

#include "shared/appearance/app_icon_role.h"
#include "shared/panels/panel_box.h"

#include <functional>

class QLabel;

namespace quillory::settings {

struct SettingsNavTileParams {
    appearance::AppIconRole icon;
    QString title;
    QString summary;
    bool selected = false;
    std::function<void()> onTap;
};

class SettingsNavTile : public panels::PanelBox {
    Q_OBJECT

public:
    explicit SettingsNavTile(SettingsNavTileParams params, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    // Null when the summary is blank.
    QLabel* summaryLabel() const { return summary_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
    QLabel* summary_ = nullptr;
};

}  // namespace quillory::settings
