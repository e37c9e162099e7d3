#pragma once
// The world map: the visible part of the world tree as cards on the shared
// tree canvas, with the zoom controls, the collapse toggles that keep the
// toggled card in place, and the long-press drag that reorders an entry
// among its siblings. Only a new data or layout signature lays the map out
// afresh and fits it, so an edited entry text keeps the zoom and the pan.

#include "features/story_bible/application/world_tree.h"
#include "features/story_bible/domain/world_settings_view_preferences.h"
#include "shared/tree_canvas/tree_map_pane.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::tree_canvas {
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story_bible {

// What the owner does for the map; ids are tree node ids.
struct WorldMapCallbacks {
    std::function<void(const QString& id)> select;
    std::function<void(const QString& id)> open;
    // Flips the id in the shared collapsed ids, focuses the node and rebuilds.
    std::function<void(const QString& id)> flipCollapsed;
    std::function<std::optional<QString>()> toolbarNodeId;
    std::function<void(std::optional<QString> id)> setToolbarNodeId;
    std::function<void(const database::StoryGraphNode& entry, int index)> reorder;
};

class WorldMapPane final : public tree_canvas::TreeMapPane {
    Q_OBJECT

public:
    static inline const QString kCanvasKeyPrefix = QStringLiteral("world-settings-canvas-");

    explicit WorldMapPane(WorldMapCallbacks callbacks, QWidget* parent = nullptr);
    ~WorldMapPane() override;

    // Draws the tree again; a data or layout signature other than the last
    // lays the map out from scratch after this frame and fits it.
    void rebuild(std::shared_ptr<const WorldOutlineNode> tree, const QSet<QString>& collapsedIds,
                 const WorldSettingsViewPreferences& preferences, const QString& dataSignature);
    void setFocusedId(const std::optional<QString>& id);

    // The tree the last build drew, or null.
    const WorldOutlineNode* mapTree() const { return tree_.get(); }
    tree_canvas::TreeEdgeAxis edgeAxis() const { return axis_; }

    // The cards' steps, also driven by tests.
    void toggleCollapse(const QString& nodeId);
    bool canReorderNode(const QString& nodeId) const override;

private:
    struct Build;

    void reorderNode(const QString& nodeId, int index) override;
    std::unique_ptr<tree_canvas::TreeCanvasCardItem> dragGhost(const QString& nodeId,
                                                               tree_canvas::TreeEdgeAxis axis) const override;

    WorldMapCallbacks callbacks_;
    tree_canvas::TreeSelection* focus_ = nullptr;

    std::shared_ptr<const WorldOutlineNode> tree_;
    QSet<QString> collapsed_;
    WorldSettingsViewPreferences preferences_;
    tree_canvas::TreeEdgeAxis axis_ = tree_canvas::TreeEdgeAxis::Horizontal;
};

}  // namespace quillory::story_bible
