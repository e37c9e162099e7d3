#pragma once
// The world settings workspace: the world tree of a world graph as a map
// and as an outline (a side panel on wide screens, a drawer on narrow ones),
// the floating toolbar of the chosen node and the reader sheet. It never
// writes story data: the host performs every add, edit, delete and reorder
// and hands in the reloaded rows, from which the tree is derived afresh on
// every build. Only its view preferences are stored, through their store.

#include "data/database/tables.h"
#include "features/story_bible/application/world_node_toolbar_plan.h"
#include "features/story_bible/application/world_tree.h"
#include "features/story_bible/application/world_workspace_controller.h"
#include "features/story_bible/domain/world_settings_view_preferences.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;

namespace quillory::tree_canvas {
class TreeOutlineDrawer;
}

namespace quillory::story_bible {

class WorldMapPane;
class WorldNodeToolbar;
class WorldOutlinePanel;
class WorldSettingsViewPreferencesStore;

using WorldEntryCallback = std::function<void(const database::StoryGraphNode& entry)>;

// What the host gives on every rebuild; an empty callback is not offered.
struct WorldSettingsWorkspaceInputs {
    std::vector<database::StoryGraphNode> nodes;
    std::vector<database::StoryGraphEdge> edges;
    WorldEntryCallback select;
    WorldEntryCallback edit;
    WorldEntryCallback remove;
    // A new entry of the category, inside the region entry when one is given.
    std::function<void(story::WorldEntryCategory category, std::optional<database::StoryGraphNode> parent)> add;
    // The entry's new index among its siblings.
    std::function<void(const database::StoryGraphNode& entry, int index)> reorder;
    WorldWorkspaceController* controller = nullptr;
    std::shared_ptr<const WorldSettingsViewPreferencesStore> preferencesStore;
};

class WorldSettingsWorkspace final : public QWidget, public WorldWorkspaceCommands {
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 720;
    static constexpr int kPanelWidth = 300;

    explicit WorldSettingsWorkspace(WorldSettingsWorkspaceInputs inputs, QWidget* parent = nullptr);
    ~WorldSettingsWorkspace() override;

    // New rows or callbacks from the host.
    void setInputs(WorldSettingsWorkspaceInputs inputs);
    const WorldSettingsWorkspaceInputs& inputs() const { return inputs_; }

    // The controller's commands.
    void openDisplaySettings() override;
    void openOutlinePanel() override;

    // The entries of the current rows.
    int totalEntryCount() const { return totalEntries_; }
    const WorldSettingsViewPreferences& preferences() const { return preferences_; }
    // The display settings' apply step: equal preferences change nothing.
    void updatePreferences(const WorldSettingsViewPreferences& preferences);
    const QSet<QString>& collapsedIds() const { return collapsed_; }
    const std::optional<QString>& focusedId() const { return focused_; }
    const std::optional<QString>& toolbarNodeId() const { return toolbarNodeId_; }
    bool sidePanelFlag() const { return sidePanel_; }
    bool isWideLayout() const;
    const QString& dataSignature() const { return dataSignature_; }

    WorldMapPane* map() const { return map_; }
    WorldOutlinePanel* outlinePanel() const { return panel_; }
    // The open drawer, or null.
    tree_canvas::TreeOutlineDrawer* drawer() const;
    // The shown toolbar, or null.
    WorldNodeToolbar* toolbar() const { return toolbar_; }
    QLabel* emptyHint() const { return hint_; }

    // What the map, the outline and the toolbar run.
    void selectNode(const QString& nodeId);
    void openNodeReader(const QString& nodeId);
    void setToolbarNodeId(std::optional<QString> id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachController(WorldWorkspaceController* controller);
    // The tree and its entry count from the current rows, grouped once; the
    // builds of one set of rows (a toggle, new preferences) share them.
    void takeRows();
    void refresh();
    void refreshFocus();
    void refreshToolbar();
    void placeChildren();
    void flipCollapsed(const QString& nodeId, bool focus);
    // The entry of the node of that id in the current rows, when it still has one.
    std::optional<database::StoryGraphNode> currentEntry(const QString& nodeId) const;
    void runAdd(const QString& nodeId, const WorldToolbarAdd& add);
    WorldOutlinePanel* makeOutlinePanel();

    WorldSettingsWorkspaceInputs inputs_;
    WorldWorkspaceController* attachedController_ = nullptr;
    WorldSettingsViewPreferences preferences_;
    QSet<QString> collapsed_;
    std::optional<QString> focused_;
    std::optional<QString> toolbarNodeId_;
    bool sidePanel_ = true;
    QString dataSignature_;
    // Counts new rows, so the outline rows are replaced only for those.
    int rowsVersion_ = 0;
    // The total entry count of the current rows.
    int totalEntries_ = 0;
    int panelRowsVersion_ = -1;
    std::shared_ptr<const WorldOutlineNode> tree_;

    WorldOutlinePanel* panel_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* mapArea_ = nullptr;
    WorldMapPane* map_ = nullptr;
    QLabel* hint_ = nullptr;
    WorldNodeToolbar* toolbar_ = nullptr;
    QPointer<tree_canvas::TreeOutlineDrawer> drawer_;
};

}  // namespace quillory::story_bible
