#pragma once
// A world graph on the design graph page: the world settings workspace over
// the loaded rows, with the body's handlers for its requests. It edits
// nothing; the body writes and hands in the reloaded bundle.

#include "features/story/data/story_graph_drafts.h"
#include "features/story_bible/presentation/world_settings_workspace.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::library {

struct DesignWorldGraphViewInputs {
    std::shared_ptr<const story::StoryGraphBundle> bundle;
    story_bible::WorldEntryCallback onSelect;
    story_bible::WorldEntryCallback onEdit;
    story_bible::WorldEntryCallback onDelete;
    std::function<void(story::WorldEntryCategory category, std::optional<database::StoryGraphNode> parent)> onAdd;
    std::function<void(const database::StoryGraphNode& entry, int index)> onReorder;
    story_bible::WorldWorkspaceController* controller = nullptr;
};

class DesignWorldGraphView final : public QWidget {
    Q_OBJECT

public:
    // The view preferences are kept in the store when one is given.
    DesignWorldGraphView(DesignWorldGraphViewInputs inputs, std::shared_ptr<platform::PreferenceStore> preferences,
                         QWidget* parent = nullptr);

    // New rows or handlers: the workspace shows them without being made again.
    void setInputs(DesignWorldGraphViewInputs inputs);
    story_bible::WorldSettingsWorkspace* workspace() const { return workspace_; }

private:
    story_bible::WorldSettingsWorkspaceInputs workspaceInputs(const DesignWorldGraphViewInputs& inputs) const;

    std::shared_ptr<const story_bible::WorldSettingsViewPreferencesStore> preferences_;
    story_bible::WorldSettingsWorkspace* workspace_ = nullptr;
};

}  // namespace quillory::library
