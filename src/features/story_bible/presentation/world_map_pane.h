#pragma once
// The world map: the visible part of the world tree as cards on the shared
// tree canvas, with the zoom controls, the collapse toggles that keep the
// toggled card in place, and the long-press drag that reorders an entry
// among its siblings. Only a new data or layout signature lays the map out
// afresh and fits it, so an edited entry text keeps the zoom and the pan.

#include "features/story_bible/application/world_tree.h"
#include "features/story_bible/domain/world_settings_view_preferences.h"
#include "shared/tree_canvas/tree_canvas_types.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::tree_canvas {
class TreeCanvasControls;
class TreeCanvasView;
class TreeDragOverlay;
class TreeDragReorderController;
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

class WorldMapPane final : public QWidget {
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
    // Moves the zoom controls up above a toolbar along the bottom.
    void setToolbarShown(bool shown);

    // The tree the last build drew, or null.
    const WorldOutlineNode* mapTree() const { return tree_.get(); }
    tree_canvas::TreeEdgeAxis edgeAxis() const { return axis_; }
    tree_canvas::TreeCanvasView* canvas() const { return view_; }
    tree_canvas::TreeDragReorderController* dragController() const { return drag_; }
    tree_canvas::TreeCanvasControls* controls() const { return controls_; }

    // The cards' steps, also driven by tests.
    void toggleCollapse(const QString& nodeId);
    void startNodeDrag(const QString& nodeId, QPointF global);
    void endNodeDrag();
    bool canReorderNode(const QString& nodeId) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Build;

    void handleReorder(const QString& nodeId, int index);

    WorldMapCallbacks callbacks_;
    tree_canvas::TreeCanvasView* view_ = nullptr;
    tree_canvas::TreeSelection* focus_ = nullptr;
    tree_canvas::TreeDragReorderController* drag_ = nullptr;
    tree_canvas::TreeDragOverlay* overlay_ = nullptr;
    tree_canvas::TreeCanvasControls* controls_ = nullptr;
    bool toolbarShown_ = false;

    std::shared_ptr<const WorldOutlineNode> tree_;
    QSet<QString> collapsed_;
    WorldSettingsViewPreferences preferences_;
    tree_canvas::TreeEdgeAxis axis_ = tree_canvas::TreeEdgeAxis::Horizontal;
};

}  // namespace quillory::story_bible
