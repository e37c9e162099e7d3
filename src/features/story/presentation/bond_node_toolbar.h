#pragma once
// The floating bar of the relationship map's toolbar node: add relationship
// for the protagonist and the lanes, add event, edit and delete for lanes
// and events, each only when the host offers it. Add and delete hide the
// bar before the host acts; edit keeps it.

#include "features/story/application/bond_relationship_outline.h"
#include "shared/tree_canvas/tree_node_toolbar_frame.h"

#include <functional>

namespace quillory::story {

// The workspace's steps, each given the toolbar node's id so that an action
// on a node that vanished meanwhile does nothing. An empty step has no button.
struct BondNodeToolbarCallbacks {
    std::function<void(const QString& id)> addRelationship;
    std::function<void(const QString& id)> addEvent;
    std::function<void(const QString& id)> edit;
    std::function<void(const QString& id)> remove;
    std::function<void()> hide;
};

class BondNodeToolbar final : public tree_canvas::TreeNodeToolbarFrame {
    Q_OBJECT

public:
    BondNodeToolbar(const BondOutlineNode& node, BondNodeToolbarCallbacks callbacks, QWidget* parent = nullptr);
};

}  // namespace quillory::story
