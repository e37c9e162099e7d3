#pragma once
// The floating bar of the world map's toolbar node: on the left the add
// button the node offers, on the right Edit and Delete for entries. Add and
// Delete hide the bar before the host's flow starts; Edit keeps it. The
// root and the group get an empty bar.

#include "features/story_bible/application/world_node_toolbar_plan.h"

#include "shared/tree_canvas/tree_node_toolbar_frame.h"

#include <functional>

namespace quillory::story_bible {

// The workspace's steps, each given the toolbar node's id so that an action
// on a node that vanished meanwhile does nothing.
struct WorldNodeToolbarCallbacks {
    std::function<void(const QString& id, const WorldToolbarAdd& add)> add;
    std::function<void(const QString& id)> edit;
    std::function<void(const QString& id)> remove;
    std::function<void()> hide;
};

class WorldNodeToolbar final : public tree_canvas::TreeNodeToolbarFrame {
    Q_OBJECT

public:
    WorldNodeToolbar(const QString& nodeId, const WorldNodeToolbarPlan& plan, WorldNodeToolbarCallbacks callbacks,
                     QWidget* parent = nullptr);
};

}  // namespace quillory::story_bible
