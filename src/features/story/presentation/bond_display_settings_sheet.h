#pragma once
// How the relationship map is drawn, chosen in a sheet: the growth direction
// and the line style as segmented choices, and switches for summaries on the
// cards and for opening one character's events at a time. Every choice goes
// to the workspace's apply step at once; the sheet then shows the
// workspace's preferences again.

#include "features/story/domain/bond_relationship_view_preferences.h"
#include "shared/tree_canvas/tree_display_settings_form.h"

#include <QCoroTask>

#include <functional>

namespace quillory::story {

class BondDisplaySettingsForm final : public tree_canvas::TreeDisplaySettingsForm {
    Q_OBJECT

public:
    // current: the workspace's preferences; apply: its step for new ones.
    BondDisplaySettingsForm(std::function<BondRelationshipViewPreferences()> current,
                            std::function<void(const BondRelationshipViewPreferences&)> apply,
                            QWidget* parent = nullptr);
};

// Opens the sheet ("bond-display-settings-sheet"); completes when it closes.
QCoro::Task<void> showBondDisplaySettingsSheet(QWidget* context,
                                               std::function<BondRelationshipViewPreferences()> current,
                                               std::function<void(const BondRelationshipViewPreferences&)> apply);

}  // namespace quillory::story
