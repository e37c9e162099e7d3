/*
 * Turns flat graph rows into the world outline and answers questions about it. WorldTreeGrouping
 * classifies, links and sorts the rows once in its constructor; buildWorldOutline then copies its
 * lists into nested nodes, and the lookups walk that finished tree. Categories come from an event
 * reader over the payload, while an entry's content goes through a full parse. Lookups return
 * pointers into the tree, so it must outlive them and stay unchanged while they are used.
 */
#include "features/story_bible/application/world_tree.h"

#include "core/json_events.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace quillory::story_bible {
namespace {

constexpr QStringView kWorldEntryType = u"world_rule";
constexpr QStringView kContainsEdge = u"contains";

void sortBySortOrder(std::vector<database::StoryGraphNode>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& left, const auto& right) { return left.sortOrder < right.sortOrder; });
}

// Serves as index into byCategory_ and the titles, both arrays of six, so a further enumerator
// needs both enlarged.
std::size_t categoryIndex(story::WorldEntryCategory category) { return std::size_t(category); }

// The text of a payload's top-level "category", read without building the
// document: a map groups every entry again on each change. As the parsed
// document would have it, a repeated key's last value counts.
class WorldCategoryReader final : public json::JsonEvents {
public:
    // Nothing when the payload is no object or its category no text.
    std::optional<QString> take() { return isObject_ ? std::move(category_) : std::nullopt; }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool signedInteger(qint64) override { return scalar(); }
    bool unsignedInteger(quint64) override { return scalar(); }
    bool fraction(double) override { return scalar(); }
    bool text(std::string_view utf8) override {
        if (takeCategory()) category_ = json::eventText(utf8);
        return true;
    }
    bool key(std::string_view utf8) override {
        // Keys of the payload object itself arrive at depth 1; a "category" inside a nested object
        // comes at 2 or more and is ignored.
        if (depth_ != 1) return true;
        if (utf8 == "category") {
            readingCategory_ = true;
        } else {
            passOverValue();
        }
        return true;
    }
    bool startObject() override {
        if (depth_ == 0) isObject_ = true;
        return open();
    }
    bool endObject() override { return close(); }
    bool startArray() override { return open(); }
    bool endArray() override { return close(); }

private:
    // Whether this value is the category's; one that is no text clears it.
    bool takeCategory() {
        // For {"category":"item","category":3} the text event stores "item", then the number comes
        // through here, clears it and stores nothing, so take() gives none and the entry counts as
        // a rule.
        if (depth_ != 1 || !readingCategory_) return false;
        readingCategory_ = false;
        category_.reset();
        return true;
    }
    bool scalar() {
        takeCategory();
        return true;
    }
    bool open() {
        // Has to run before the depth rises, because takeCategory accepts a value only at depth 1;
        // an object or array as category thus clears the text.
        takeCategory();
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    // Number of objects and arrays open at the moment, 0 before the payload's outermost value
    // starts.
    int depth_ = 0;
    bool isObject_ = false;
    bool readingCategory_ = false;
    std::optional<QString> category_;
};

// The node takes the graph entry's id, so a faction under two regions appears as two nodes with
// one id.
WorldOutlineNode entryNode(const database::StoryGraphNode& entry, story::WorldEntryCategory category) {
    WorldOutlineNode node;
    node.id = entry.id;
    node.title = entry.label;
    node.level = WorldNodeLevel::entry;
    node.category = category;
    node.entry = entry;
    return node;
}

// On entry path holds the ancestors of node. A subtree without the id takes its own node off
// again, so siblings start from the same ancestors and a hit leaves the full chain from root to
// target.
bool collectPath(const WorldOutlineNode& node, const QString& id, std::vector<const WorldOutlineNode*>& path) {
    path.push_back(&node);
    if (node.id == id) return true;
    for (const WorldOutlineNode& child : node.children) {
        if (collectPath(child, id, path)) return true;
    }
    path.pop_back();
    return false;
}

}  // namespace

QString worldCategoryNodeId(story::WorldEntryCategory category) {
    return QStringLiteral("world-category-") + story::worldEntryCategoryName(category);
}

json::Json worldPayloadOf(const database::StoryGraphNode& node) {
    std::optional<json::Json> parsed = json::parse(node.payloadJson);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

// Falls back to rule when the payload cannot be read, is no object or has no text as category, so
// such an entry still gets a place in the tree.
story::WorldEntryCategory worldCategoryOf(const database::StoryGraphNode& node) {
    WorldCategoryReader reader;
    if (!json::readEvents(QByteArrayView(node.payloadJson.toUtf8()), reader)) return story::WorldEntryCategory::rule;
    const std::optional<QString> category = reader.take();
    return category ? story::worldEntryCategoryFromPayload(*category) : story::WorldEntryCategory::rule;
}

QString worldEntryContent(const database::StoryGraphNode& node) {
    const json::Json payload = worldPayloadOf(node);
    const json::Json* text = json::presentMember(payload, "content");
    if (text == nullptr) text = json::presentMember(payload, "summary");
    return text == nullptr ? QString() : json::textForm(*text).trimmed();
}

WorldTreeGrouping::WorldTreeGrouping(const WorldTreeRows& rows) {
    std::vector<database::StoryGraphNode> factions;
    for (const database::StoryGraphNode& node : rows.nodes) {
        // Nodes of other types are kept here too, so regionParentOf can return any node an edge
        // starts at; for a repeated id the later row replaces the earlier.
        nodesById_.insert(node.id, node);
        if (node.nodeType != kWorldEntryType) continue;
        const story::WorldEntryCategory category = worldCategoryOf(node);
        if (category == story::WorldEntryCategory::faction) {
            factions.push_back(node);
        } else {
            byCategory_[categoryIndex(category)].push_back(node);
        }
    }
    for (std::vector<database::StoryGraphNode>& list : byCategory_) sortBySortOrder(list);
    // Points into factions, which must not grow or be reordered from here on. The edges wait for
    // this second pass because they can be matched only once all nodes have been classified.
    QHash<QString, const database::StoryGraphNode*> factionsById;
    for (const database::StoryGraphNode& faction : factions) factionsById.insert(faction.id, &faction);
    QSet<QString> contained;
    for (const database::StoryGraphEdge& edge : rows.edges) {
        if (edge.edgeType != kContainsEdge) continue;
        containsEdges_.emplace_back(edge.fromNodeId, edge.toNodeId);
        // Marks the target whatever its type; a faction with an incoming edge stays out of
        // unassigned_.
        contained.insert(edge.toNodeId);
        if (const auto found = factionsById.constFind(edge.toNodeId); found != factionsById.constEnd()) {
            // One copy per edge: with edges r1 to f and r2 to f, f lands in the lists of both
            // regions.
            factionsByRegion_[edge.fromNodeId].push_back(**found);
        }
    }
    for (auto each = factionsByRegion_.begin(); each != factionsByRegion_.end(); ++each) sortBySortOrder(*each);
    for (const database::StoryGraphNode& faction : factions) {
        if (!contained.contains(faction.id)) unassigned_.push_back(faction);
    }
    sortBySortOrder(unassigned_);
}

const std::vector<database::StoryGraphNode>& WorldTreeGrouping::entriesOf(story::WorldEntryCategory category) const {
    return byCategory_[categoryIndex(category)];
}

std::vector<database::StoryGraphNode> WorldTreeGrouping::factionsOf(const QString& regionId) const {
    return factionsByRegion_.value(regionId);
}

std::optional<database::StoryGraphNode> WorldTreeGrouping::regionParentOf(const QString& factionId) const {
    for (const auto& [from, to] : containsEdges_) {
        if (to != factionId) continue;
        // An edge whose start is not among the rows is passed over, and a later edge may still
        // supply the parent.
        if (const auto found = nodesById_.constFind(from); found != nodesById_.constEnd()) return *found;
    }
    return std::nullopt;
}

// With three category entries, one faction in two regions and one unassigned faction this gives 1
// + 3 + 2 = 6.
int WorldTreeGrouping::totalEntryCount() const {
    std::size_t total = unassigned_.size();
    for (const story::WorldEntryCategory category : kWorldTreeCategories) total += entriesOf(category).size();
    for (const std::vector<database::StoryGraphNode>& list : factionsByRegion_) total += list.size();
    return int(total);
}

WorldOutlineNode buildWorldOutline(const WorldTreeRows& rows, const WorldTreeTitles& titles) {
    return buildWorldOutline(WorldTreeGrouping(rows), titles);
}

WorldOutlineNode buildWorldOutline(const WorldTreeGrouping& grouping, const WorldTreeTitles& titles) {
    WorldOutlineNode root;
    root.id = kWorldRootId;
    root.title = titles.root;
    root.level = WorldNodeLevel::root;
    for (const story::WorldEntryCategory category : kWorldTreeCategories) {
        WorldOutlineNode node;
        node.id = worldCategoryNodeId(category);
        node.title = titles.categories[categoryIndex(category)];
        node.level = WorldNodeLevel::category;
        node.category = category;
        for (const database::StoryGraphNode& entry : grouping.entriesOf(category)) {
            WorldOutlineNode child = entryNode(entry, category);
            if (category == story::WorldEntryCategory::region) {
                for (const database::StoryGraphNode& faction : grouping.factionsOf(entry.id)) {
                    child.children.push_back(entryNode(faction, story::WorldEntryCategory::faction));
                }
            }
            node.children.push_back(std::move(child));
        }
        // The group appears only with something in it, and also when there are no region entries
        // at all.
        if (category == story::WorldEntryCategory::region && !grouping.unassignedFactions().empty()) {
            WorldOutlineNode group;
            group.id = kWorldUnassignedGroupId;
            group.title = titles.unassignedGroup;
            group.level = WorldNodeLevel::entry;
            // Carries the region category and the entry level without an entry, so code that acts
            // on a region has to look at isGroup or entry first.
            group.category = story::WorldEntryCategory::region;
            group.isGroup = true;
            for (const database::StoryGraphNode& faction : grouping.unassignedFactions()) {
                group.children.push_back(entryNode(faction, story::WorldEntryCategory::faction));
            }
            node.children.push_back(std::move(group));
        }
        root.children.push_back(std::move(node));
    }
    return root;
}

int worldTotalEntryCount(const WorldTreeRows& rows) { return WorldTreeGrouping(rows).totalEntryCount(); }

// For a faction under several regions this finds the copy under the first of them in tree order.
const WorldOutlineNode* findWorldNode(const WorldOutlineNode& root, const QString& id) {
    if (root.id == id) return &root;
    for (const WorldOutlineNode& child : root.children) {
        if (const WorldOutlineNode* found = findWorldNode(child, id)) return found;
    }
    return nullptr;
}

std::vector<const WorldOutlineNode*> worldPathWithin(const WorldOutlineNode& root, const QString& id) {
    std::vector<const WorldOutlineNode*> path;
    if (!collectPath(root, id, path)) path.clear();
    return path;
}

std::vector<WorldVisibleNode> visibleWorldNodes(const WorldOutlineNode& root, const QSet<QString>& collapsedIds) {
    std::vector<WorldVisibleNode> visible;
    const std::function<void(const WorldOutlineNode&, const QString&)> walk = [&](const WorldOutlineNode& node,
                                                                                  const QString& parentId) {
        visible.push_back({&node, parentId});
        if (collapsedIds.contains(node.id)) return;
        for (const WorldOutlineNode& child : node.children) walk(child, node.id);
    };
    walk(root, QString());
    return visible;
}

// Nodes a (label A, order 1) and b (label B, order 2) with a contains edge give a:A:1|b:B:2#a>b.
// Rows enter in their given order, so the same rows in another order give another text.
QString worldSignatureOf(const WorldTreeRows& rows) {
    QStringList nodes;
    nodes.reserve(qsizetype(rows.nodes.size()));
    for (const database::StoryGraphNode& node : rows.nodes) {
        nodes << node.id + u':' + node.label + u':' + QString::number(node.sortOrder);
    }
    QStringList edges;
    for (const database::StoryGraphEdge& edge : rows.edges) {
        if (edge.edgeType == kContainsEdge) edges << edge.fromNodeId + u'>' + edge.toNodeId;
    }
    return nodes.join(u'|') + u'#' + edges.join(u'|');
}

}  // namespace quillory::story_bible
