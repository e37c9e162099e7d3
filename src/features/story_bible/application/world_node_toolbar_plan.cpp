/*
 * Chooses a node's add target from its level and category, and asks the grouping for a parent only
 * when the node is a faction.
 */
#include "features/story_bible/application/world_node_toolbar_plan.h"

namespace quillory::story_bible {

WorldNodeToolbarPlan worldNodeToolbarPlan(const WorldOutlineNode& node, const WorldTreeGrouping& grouping) {
    WorldNodeToolbarPlan plan;
    plan.editsEntry = node.entry.has_value();
    if (node.isGroup || node.level == WorldNodeLevel::root || !node.category) return plan;
    if (node.level == WorldNodeLevel::category) {
        plan.add = WorldToolbarAdd{WorldToolbarAddKind::categoryEntry, *node.category, std::nullopt};
    } else if (*node.category == story::WorldEntryCategory::region && node.entry) {
        plan.add = WorldToolbarAdd{WorldToolbarAddKind::factionInRegion, story::WorldEntryCategory::faction, node.entry};
    } else if (*node.category == story::WorldEntryCategory::faction && node.entry) {
        // A faction shown under several regions has one id there, so its sibling goes to the same
        // first parent whichever copy was picked.
        plan.add = WorldToolbarAdd{WorldToolbarAddKind::siblingFaction, story::WorldEntryCategory::faction,
                                   grouping.regionParentOf(node.id)};
    }
    return plan;
}

}  // namespace quillory::story_bible
