#pragma once
// What the world map's node toolbar offers for a node: the add target (a new
// entry of a category, or a new organisation in a region) and whether edit
// and delete apply. The root and the group get an empty toolbar.

#include "features/story_bible/application/world_tree.h"

#include <optional>

namespace quillory::story_bible {

enum class WorldToolbarAddKind {
    // A new entry of the category node's category, without parent.
    categoryEntry,
    // A new organisation inside the region entry.
    factionInRegion,
    // A new organisation beside the organisation, in its region when it has one.
    siblingFaction,
};

struct WorldToolbarAdd {
    WorldToolbarAddKind kind = WorldToolbarAddKind::categoryEntry;
    story::WorldEntryCategory category = story::WorldEntryCategory::rule;
    std::optional<database::StoryGraphNode> parent;
};

struct WorldNodeToolbarPlan {
    std::optional<WorldToolbarAdd> add;
    // Edit and delete, for nodes with an entry.
    bool editsEntry = false;
};

WorldNodeToolbarPlan worldNodeToolbarPlan(const WorldOutlineNode& node, const WorldTreeGrouping& grouping);

}  // namespace quillory::story_bible
