#pragma once
// The world tree of a world graph, derived afresh from its rows: the world
// at the root, then the rule, region, item, technique and progression
// categories with their entries. Organisations have no category node: each
// stands under every region that contains it ("contains" edges), and those
// no edge contains gather in the "Unassigned" group at the end of the
// regions.
//
//     const WorldTreeRows rows{bundle.nodes, bundle.edges};
//     const WorldOutlineNode root = buildWorldOutline(rows, titles);

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/domain/world_entry_category.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quillory::story_bible {

enum class WorldNodeLevel { root, category, entry };

inline const QString kWorldRootId = QStringLiteral("world-root");
inline const QString kWorldUnassignedGroupId = QStringLiteral("world-region-unassigned");
// "world-category-" and the category's name.
QString worldCategoryNodeId(story::WorldEntryCategory category);

// The categories that have a node of their own, in tree order.
inline constexpr std::array<story::WorldEntryCategory, 5> kWorldTreeCategories = {
    story::WorldEntryCategory::rule, story::WorldEntryCategory::region, story::WorldEntryCategory::item,
    story::WorldEntryCategory::technique, story::WorldEntryCategory::growth};

struct WorldOutlineNode {
    QString id;
    QString title;
    WorldNodeLevel level = WorldNodeLevel::entry;
    std::optional<story::WorldEntryCategory> category;
    std::optional<database::StoryGraphNode> entry;
    std::vector<WorldOutlineNode> children;
    bool isGroup = false;

    int entryCount() const { return int(children.size()); }
};

// The shown titles of the nodes that are not entries.
struct WorldTreeTitles {
    QString root;
    QString unassignedGroup;
    // By category, in the order of WorldEntryCategory.
    std::array<QString, 6> categories;
};

// The graph's rows; only "world_rule" nodes and "contains" edges count.
struct WorldTreeRows {
    std::vector<database::StoryGraphNode> nodes;
    std::vector<database::StoryGraphEdge> edges;
};

// An empty object for a payload that is no JSON object.
json::Json worldPayloadOf(const database::StoryGraphNode& node);
story::WorldEntryCategory worldCategoryOf(const database::StoryGraphNode& node);
// "content", else "summary", as text and trimmed; empty when neither is there.
QString worldEntryContent(const database::StoryGraphNode& node);

// The grouping of the rows, every list by sort order (equal ones in row order).
class WorldTreeGrouping {
public:
    explicit WorldTreeGrouping(const WorldTreeRows& rows);

    // The entries of a category with a node; organisations are in none.
    const std::vector<database::StoryGraphNode>& entriesOf(story::WorldEntryCategory category) const;
    // The organisations that edges from the region's id contain.
    std::vector<database::StoryGraphNode> factionsOf(const QString& regionId) const;
    const std::vector<database::StoryGraphNode>& unassignedFactions() const { return unassigned_; }
    // The first node of the graph that a "contains" edge to the organisation starts at.
    std::optional<database::StoryGraphNode> regionParentOf(const QString& factionId) const;
    // Category entries, every organisation once per containing edge, and the unassigned ones.
    int totalEntryCount() const;

private:
    std::array<std::vector<database::StoryGraphNode>, 6> byCategory_;
    QHash<QString, std::vector<database::StoryGraphNode>> factionsByRegion_;
    std::vector<database::StoryGraphNode> unassigned_;
    std::vector<std::pair<QString, QString>> containsEdges_;
    QHash<QString, database::StoryGraphNode> nodesById_;
};

WorldOutlineNode buildWorldOutline(const WorldTreeRows& rows, const WorldTreeTitles& titles);
// The same over rows grouped already, so one grouping serves the tree and its count.
WorldOutlineNode buildWorldOutline(const WorldTreeGrouping& grouping, const WorldTreeTitles& titles);
int worldTotalEntryCount(const WorldTreeRows& rows);

// The root itself, else the first node of that id depth-first; none when absent.
const WorldOutlineNode* findWorldNode(const WorldOutlineNode& root, const QString& id);
// The nodes from the root down to the node of that id; empty when absent.
std::vector<const WorldOutlineNode*> worldPathWithin(const WorldOutlineNode& root, const QString& id);

struct WorldVisibleNode {
    const WorldOutlineNode* node = nullptr;
    QString parentId;  // empty for the root
};
// Depth-first in child order, not below a collapsed node (which stays itself).
std::vector<WorldVisibleNode> visibleWorldNodes(const WorldOutlineNode& root, const QSet<QString>& collapsedIds);

// id:label:sortOrder of every node joined by "|", "#", then from>to of every
// "contains" edge joined by "|": what changes the tree's shape.
QString worldSignatureOf(const WorldTreeRows& rows);

}  // namespace quillory::story_bible
