#pragma once
// How the world map is drawn, chosen in a sheet: the growth direction and the
// line style as segmented choices and a switch for entry summaries on the
// cards. Every choice goes to the workspace's apply step at once; the sheet
// then shows the workspace's preferences again.

#include "features/story_bible/domain/world_settings_view_preferences.h"

#include <QCoroTask>
#include "shared/tree_canvas/tree_display_settings_form.h"

#include <functional>

namespace quillory::story_bible {

class WorldDisplaySettingsForm final : public tree_canvas::TreeDisplaySettingsForm {
    Q_OBJECT

public:
    // current: the workspace's preferences; apply: its step for new ones.
    WorldDisplaySettingsForm(std::function<WorldSettingsViewPreferences()> current,
                             std::function<void(const WorldSettingsViewPreferences&)> apply, QWidget* parent = nullptr);
};

// Opens the sheet ("world-display-settings-sheet"); completes when it closes.
QCoro::Task<void> showWorldDisplaySettingsSheet(QWidget* context, std::function<WorldSettingsViewPreferences()> current,
                                                std::function<void(const WorldSettingsViewPreferences&)> apply);

}  // namespace quillory::story_bible
