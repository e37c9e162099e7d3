#pragma once
// How the rhythm map is drawn, chosen in a sheet: the growth direction and
// line style as segmented choices, and switches for node summaries and for
// opening one major rhythm at a time. Every change applies at once; there is
// nothing to confirm.

#include "features/story/domain/rhythm_tree_view_preferences.h"
#include "shared/tree_canvas/tree_display_settings_form.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillory::story {

class RhythmDisplaySettingsForm final : public tree_canvas::TreeDisplaySettingsForm {
    Q_OBJECT

public:
    RhythmDisplaySettingsForm(RhythmTreeViewPreferences preferences,
                              std::function<void(const RhythmTreeViewPreferences&)> onChanged,
                              QWidget* parent = nullptr);

    const RhythmTreeViewPreferences& preferences() const { return state_->preferences; }

private:
    struct State {
        RhythmTreeViewPreferences preferences;
        std::function<void(const RhythmTreeViewPreferences&)> onChanged;
    };
    RhythmDisplaySettingsForm(std::shared_ptr<State> state, QWidget* parent);

    std::shared_ptr<State> state_;
};

// Opens the sheet ("rhythm-display-settings-sheet"); completes when it closes.
QCoro::Task<void> showRhythmDisplaySettingsSheet(QWidget* context, RhythmTreeViewPreferences preferences,
                                                 std::function<void(const RhythmTreeViewPreferences&)> onChanged);

}  // namespace quillory::story
