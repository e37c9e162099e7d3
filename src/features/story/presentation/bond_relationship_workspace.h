#pragma once
// The relationship workspace of a bond graph: the protagonist, its lanes and
// their events as a map and as an outline (a side panel from 720 wide, a
// drawer below), the floating toolbar of the chosen node and the node
// reader. It never writes story data: the host performs every add, edit,
// delete and reorder and hands in the reloaded bundle, from which the outline
// is derived afresh. Only its view preferences and each graph's outline
// state are stored, through their store.

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/application/bond_relationship_workspace_controller.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/bond_relationship_view_preferences.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;

namespace quillory::tree_canvas {
class TreeOutlineDrawer;
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story {

class BondMapPane;
class BondNodeToolbar;
class BondOutlinePanel;
class BondRelationshipViewPreferencesStore;

using BondNodeCallback = std::function<void(const BondOutlineNode& node)>;
using BondProfileLoader = std::function<QCoro::Task<std::optional<StoryCharacterProfile>>(QString characterBlockId)>;

// What the host gives on every rebuild; an empty optional callback is not offered.
struct BondRelationshipWorkspaceInputs {
    StoryGraphBundle bundle;
    QString fallbackTitle;
    std::optional<QString> workSummary;
    BondRelationshipWorkspaceController* controller = nullptr;
    BondNodeCallback onNodeSelected;
    std::function<void()> onAddRelationship;
    BondNodeCallback onAddEvent;
    BondNodeCallback onEditNode;
    BondNodeCallback onDeleteNode;
    // The lane and its new index among the lanes, from 0.
    std::function<void(const BondOutlineNode& lane, int index)> onReorderRelationship;
    BondProfileLoader loadCharacterProfile;
    std::shared_ptr<const BondRelationshipViewPreferencesStore> preferencesStore;
};

class BondRelationshipWorkspace final : public QWidget, public BondRelationshipWorkspaceCommands {
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 720;
    static constexpr int kPanelWidth = 300;

    explicit BondRelationshipWorkspace(BondRelationshipWorkspaceInputs inputs, QWidget* parent = nullptr);
    ~BondRelationshipWorkspace() override;

    // A new bundle or callbacks from the host.
    void setInputs(BondRelationshipWorkspaceInputs inputs);
    const BondRelationshipWorkspaceInputs& inputs() const { return inputs_; }

    // The controller's commands.
    void openDisplaySettingsForHost() override;
    void openOutlinePanel() override;

    // The outline of the current inputs, built afresh.
    std::shared_ptr<const BondRelationshipOutline> buildOutline() const;
    const BondRelationshipViewPreferences& preferences() const { return preferences_; }
    // The display settings' apply step: equal preferences change nothing.
    void updatePreferences(const BondRelationshipViewPreferences& preferences);
    const QSet<QString>& collapsedIds() const { return collapsed_; }
    std::optional<QString> selectedId() const;
    std::optional<QString> toolbarNodeId() const;
    bool outlinePanelFlag() const { return panelFlag_; }
    bool isOutlineStateReady() const { return outlineReady_; }
    bool isWideLayout() const;

    BondMapPane* map() const { return map_; }
    BondOutlinePanel* outlinePanel() const { return panel_; }
    // The open drawer, or null.
    tree_canvas::TreeOutlineDrawer* drawer() const;
    // The shown toolbar, or null.
    BondNodeToolbar* toolbar() const { return toolbar_; }
    QLabel* emptyHint() const { return hint_; }

    // What the map, the outline and the toolbar run.
    void selectNode(const QString& nodeId);
    void openNodeReader(const QString& nodeId);
    void toggleOnMap(const QString& nodeId);
    void toggleInOutline(const QString& nodeId, bool expanded);
    void setToolbarNodeId(std::optional<QString> id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachController(BondRelationshipWorkspaceController* controller);
    void refresh();
    void refreshToolbar();
    void placeChildren();
    void expandNode(const QString& nodeId);
    void initializeOutlineState();
    void restoreOutlineState(const QString& graphId);
    void persistOutlineState() const;
    void raiseSelected(const QString& nodeId);
    BondOutlinePanel* makeOutlinePanel();

    BondRelationshipWorkspaceInputs inputs_;
    BondRelationshipWorkspaceController* attachedController_ = nullptr;
    BondRelationshipViewPreferences preferences_;
    QSet<QString> collapsed_;
    QString outlineGraphId_;
    bool outlineReady_ = false;
    tree_canvas::TreeSelection* selected_ = nullptr;
    tree_canvas::TreeSelection* toolbarId_ = nullptr;
    bool panelFlag_ = true;
    std::shared_ptr<const BondRelationshipOutline> outline_;
    // Counts the bundles handed in, so the outline rows are replaced only for new ones.
    int rowsVersion_ = 0;
    int panelRowsVersion_ = -1;

    BondOutlinePanel* panel_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* mapArea_ = nullptr;
    BondMapPane* map_ = nullptr;
    QLabel* hint_ = nullptr;
    BondNodeToolbar* toolbar_ = nullptr;
    QPointer<tree_canvas::TreeOutlineDrawer> drawer_;
};

}  // namespace quillory::story
