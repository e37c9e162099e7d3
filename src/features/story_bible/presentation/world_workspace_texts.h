#pragma once
// The texts of the world workspace's views: counts in the UI's language, the
// level names, the titles of the nodes that are not entries and the summary
// the reader shows for a collection.

#include "features/story_bible/application/world_node_toolbar_plan.h"
#include "features/story_bible/application/world_tree.h"

#include <QString>

namespace quillory::story_bible {

// The UI's language is Chinese (obsolete codes mapped first).
bool worldTextsAreChinese();

// "1 entry", "n entries".
QString worldEntryUnit(int count);
// "1 category", "n categories".
QString worldCategoryUnit(int count);
QString worldEntryCountLabel(int count);
QString worldEntryBadgeLabel(int count);
// "c categories · n entries".
QString worldSummaryInline(int categories, int entries);
// "c categories, n entries."
QString worldSummarySentence(int categories, int entries);
QString worldLevelLabel(WorldNodeLevel level);
// What the reader shows for a node without an entry: the root's totals and
// its categories, the group's hint, a category's entries.
QString worldCollectionSummary(const WorldOutlineNode& node);
QString worldFactionBadge(int count);
QString worldEmptyEntryText();

// The add button's tooltip: "Add {category}", "Add organization" or "Add sibling organization".
QString worldToolbarAddTooltip(const WorldToolbarAdd& add);
QString worldToolbarEditText();
QString worldToolbarDeleteText();

// The map's texts: the empty hint, the canvas controls, the drop label and
// a collapse toggle's tooltip.
QString worldEmptyHintText();
QString worldZoomInText();
QString worldZoomOutText();
QString worldResetViewText();
QString worldDropHereText();
QString worldToggleTooltip(bool collapsed);

// The titles of the root, the group and the categories in the UI's language.
WorldTreeTitles worldTreeTitles();

}  // namespace quillory::story_bible
