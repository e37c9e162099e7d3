#pragma once
// The relationship map: the visible part of the bond outline as cards on the
// shared tree canvas, with the zoom controls, the collapse toggles that keep
// the toggled card in place, and the long-press drag that reorders a lane
// among the lanes. Only a new layout signature lays the map out afresh and
// fits it; selection, expansion and new rows keep the zoom and the pan.

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/domain/bond_relationship_view_preferences.h"
#include "shared/tree_canvas/tree_map_pane.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::tree_canvas {
class TreeSelection;
}  // namespace quillory::tree_canvas

namespace quillory::story {

// What the owner does for the map; ids are outline node ids.
struct BondMapCallbacks {
    std::function<void(const QString& id)> select;
    std::function<void(const QString& id)> open;
    // Expands or collapses the id in the shared collapsed set, selects it and rebuilds.
    std::function<void(const QString& id)> toggle;
    std::function<std::optional<QString>()> toolbarNodeId;
    std::function<void(std::optional<QString> id)> setToolbarNodeId;
    std::function<void(const BondOutlineNode& lane, int index)> reorder;
};

// The map's nodes depth first with their parent's id (empty for the root);
// a collapsed node is listed, its children are not.
struct BondVisibleNode {
    const BondOutlineNode* node;
    QString parentId;
};
std::vector<BondVisibleNode> bondVisibleNodes(const BondOutlineNode& root, const QSet<QString>& collapsedIds);

// "rightDown:curve:false": the orientation ("null" when unset), edge style and summaries flag.
QString bondLayoutSignature(const BondRelationshipViewPreferences& preferences);

class BondMapPane final : public tree_canvas::TreeMapPane {
    Q_OBJECT

public:
    static inline const QString kCanvasKeyPrefix = QStringLiteral("bond-canvas-");

    BondMapPane(BondMapCallbacks callbacks, tree_canvas::TreeSelection* selection, QWidget* parent = nullptr);
    ~BondMapPane() override;

    // Draws the outline again; a layout signature other than the last lays
    // the map out from scratch after this frame and fits it.
    void rebuild(std::shared_ptr<const BondRelationshipOutline> outline, const QSet<QString>& collapsedIds,
                 const BondRelationshipViewPreferences& preferences);
    // The outline the last build drew, or null.
    const BondRelationshipOutline* mapOutline() const { return outline_.get(); }
    tree_canvas::TreeEdgeAxis edgeAxis() const { return axis_; }
    // Cards made since the pane was made (a selection makes none).
    int cardsMade() const { return cardsMade_; }

    // The cards' steps, also driven by tests.
    void toggleCollapse(const QString& nodeId);
    bool canReorderNode(const QString& nodeId) const override;
    // The card that follows the pointer: no toggle, no actions; null for an unknown id.
    std::unique_ptr<tree_canvas::TreeCanvasCardItem> buildDragGhost(const QString& nodeId,
                                                                    tree_canvas::TreeEdgeAxis axis) const;

private:
    struct Build;

    void reorderNode(const QString& nodeId, int index) override;
    std::unique_ptr<tree_canvas::TreeCanvasCardItem> dragGhost(const QString& nodeId,
                                                               tree_canvas::TreeEdgeAxis axis) const override;

    BondMapCallbacks callbacks_;
    tree_canvas::TreeSelection* selection_;
    int cardsMade_ = 0;

    std::shared_ptr<const BondRelationshipOutline> outline_;
    QSet<QString> collapsed_;
    BondRelationshipViewPreferences preferences_;
    tree_canvas::TreeEdgeAxis axis_ = tree_canvas::TreeEdgeAxis::Horizontal;
};

}  // namespace quillory::story
