/*
 * Builds the outline tree in one pass from a bundle's flat nodes and edges. fromBundle sorts the
 * nodes into a protagonist, lanes and events, decodes their payloads once, finds a lane for each
 * event, then assembles the tree and indexes it by id. The finished tree is held through a shared
 * pointer to const nodes, and node and pathTo hand out pointers into it, so those pointers last as
 * long as some copy of the outline does.
 */
#include "features/story/application/bond_relationship_outline.h"

#include "core/json.h"

#include <algorithm>
#include <cmath>

namespace quillory::story {
namespace {

// Absent or null: empty; text trimmed; any other value its text form, trimmed.
QString textOf(const json::Json& payload, std::string_view key) {
    const auto found = payload.find(key);
    if (found == payload.end() || found->is_null()) return {};
    return json::textForm(*found).trimmed();
}

std::optional<QString> nonEmpty(QString text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A number cut to an integer; any other kind reads as absent.
std::optional<qint64> colorOf(const json::Json& payload) {
    const auto found = payload.find("color");
    if (found == payload.end() || !found->is_number()) return std::nullopt;
    if (found->is_number_integer()) return found->get<qint64>();
    // A fraction is cut towards zero, so 3.7 gives 3. The clamp stays just inside the qint64
    // range, because casting a double outside that range is undefined.
    const double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return qint64(std::trunc(std::clamp(value, -9.0e18, 9.0e18)));
}

// Text only: a value of another kind names no lane.
QString laneIdOf(const json::Json& payload) {
    const auto found = payload.find("characterGraphNodeId");
    if (found == payload.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>()).trimmed();
}

// The rhythm chapter label wins over the plain chapter range. An event counts as AI-made when its
// origin is exactly "ai" or when it carries any suggestion id.
BondOutlineNode eventNode(const database::StoryGraphNode& graphNode, const json::Json& payload) {
    BondOutlineNode node;
    node.id = graphNode.id;
    node.level = BondOutlineLevel::event;
    node.title = graphNode.label;
    node.description = textOf(payload, "description");
    node.location = textOf(payload, "location");
    node.relationshipChange = textOf(payload, "relationshipChange");
    node.rhythmPoint = textOf(payload, "rhythmPoint");
    const QString rhythmLabel = textOf(payload, "rhythmChapterLabel");
    node.chapterLabel = rhythmLabel.isEmpty() ? textOf(payload, "chapterRange") : rhythmLabel;
    node.isAiGenerated = textOf(payload, "origin") == u"ai" || !textOf(payload, "sourceSuggestionId").isEmpty();
    node.graphNode = graphNode;
    return node;
}

bool bySortOrder(const database::StoryGraphNode* a, const database::StoryGraphNode* b) {
    return a->sortOrder < b->sortOrder;
}

// Stores the addresses of nodes that live inside their parents' child vectors. The tree must be
// complete before this runs: adding or moving children afterwards would leave the index dangling.
void indexTree(const BondOutlineNode& node, QHash<QString, const BondOutlineNode*>& index) {
    index.insert(node.id, &node);
    for (const BondOutlineNode& child : node.children) indexTree(child, index);
}

// Depth-first search that keeps the current route in path. A branch without the id takes its own
// node off again, so after a failed search path is as it was before the call.
bool walkTo(const BondOutlineNode& node, const QString& id, std::vector<const BondOutlineNode*>& path) {
    path.push_back(&node);
    if (node.id == id) return true;
    for (const BondOutlineNode& child : node.children) {
        if (walkTo(child, id, path)) return true;
    }
    path.pop_back();
    return false;
}

}  // namespace

// The result is an object in every case, so callers can look up keys without checking the type
// first.
json::Json decodeBondPayload(const QString& text) {
    if (text.trimmed().isEmpty()) return json::Json::object();
    std::optional<json::Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) return json::Json::object();
    return std::move(*parsed);
}

QString bondOutlineLevelText(BondOutlineLevel level) {
    switch (level) {
        case BondOutlineLevel::protagonist:
            return QStringLiteral("BondOutlineLevel.protagonist");
        case BondOutlineLevel::relationship:
            return QStringLiteral("BondOutlineLevel.relationship");
        case BondOutlineLevel::event:
            return QStringLiteral("BondOutlineLevel.event");
    }
    return {};
}

// The pointers collected here point into the bundle and are used only during this call; the
// outline copies the graph nodes and texts it keeps, so it does not depend on the bundle
// afterwards.
BondRelationshipOutline BondRelationshipOutline::fromBundle(const StoryGraphBundle& bundle,
                                                            const QString& fallbackTitle,
                                                            const std::optional<QString>& workSummary) {
    QHash<QString, json::Json> payloads;
    std::vector<const database::StoryGraphNode*> lanes;
    std::vector<const database::StoryGraphNode*> events;
    const database::StoryGraphNode* protagonist = nullptr;
    for (const database::StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType == u"bond_character") {
            lanes.push_back(&node);
        } else if (node.nodeType == u"bond_event") {
            events.push_back(&node);
        } else if (node.nodeType == u"bond_protagonist") {
            // The smallest sort order; the first in the bundle among equals.
            if (!protagonist || node.sortOrder < protagonist->sortOrder) protagonist = &node;
        } else {
            continue;
        }
        payloads.insert(node.id, decodeBondPayload(node.payloadJson));
    }
    // Stable sorting keeps the bundle's order among nodes with equal sort order, so the outline
    // does not shuffle between rebuilds.
    std::stable_sort(lanes.begin(), lanes.end(), bySortOrder);
    std::stable_sort(events.begin(), events.end(), bySortOrder);

    // Lanes are known by their position after sorting. laneEvents and the assembly loop below use
    // the same positions, so lanes must not be reordered from here on.
    QHash<QString, std::size_t> laneAt;
    for (std::size_t i = 0; i < lanes.size(); ++i) laneAt.insert(lanes[i]->id, i);
    // The first "has_event" edge from a lane to each event.
    QHash<QString, std::size_t> edgeLane;
    for (const database::StoryGraphEdge& edge : bundle.edges) {
        // An edge whose source is not a lane is not recorded, so it does not keep a later edge
        // from a real lane from placing the event.
        if (edge.edgeType != u"has_event" || edgeLane.contains(edge.toNodeId)) continue;
        const auto lane = laneAt.constFind(edge.fromNodeId);
        if (lane != laneAt.cend()) edgeLane.insert(edge.toNodeId, *lane);
    }
    std::vector<std::vector<BondOutlineNode>> laneEvents(lanes.size());
    for (const database::StoryGraphNode* event : events) {
        // Each event's payload was stored in the first loop, so this lookup inserts nothing and
        // the reference stays valid.
        const json::Json& payload = payloads[event->id];
        std::optional<std::size_t> lane;
        // The lane named in the payload goes first. A missing or unknown name falls through to the
        // edge, and an event with neither is left out of the tree.
        if (const auto named = laneAt.constFind(laneIdOf(payload)); named != laneAt.cend()) {
            lane = *named;
        } else if (const auto linked = edgeLane.constFind(event->id); linked != edgeLane.cend()) {
            lane = *linked;
        }
        if (lane) laneEvents[*lane].push_back(eventNode(*event, payload));
    }

    auto root = std::make_shared<BondOutlineNode>();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const json::Json& payload = payloads[lanes[i]->id];
        BondOutlineNode lane;
        lane.id = lanes[i]->id;
        lane.level = BondOutlineLevel::relationship;
        lane.title = lanes[i]->label;
        lane.relationshipType = textOf(payload, "relationshipType");
        lane.currentState = textOf(payload, "currentState");
        QStringList subtitle;
        if (!lane.relationshipType.isEmpty()) subtitle << lane.relationshipType;
        if (!lane.currentState.isEmpty()) subtitle << lane.currentState;
        lane.subtitle = subtitle.join(QStringLiteral(" · "));
        lane.summary = textOf(payload, "relationshipSummary");
        lane.avatarUri = nonEmpty(textOf(payload, "avatarUri"));
        lane.color = colorOf(payload);
        // The count must be read before the events are moved into the lane two lines below.
        lane.eventCount = qint64(laneEvents[i].size());
        lane.graphNode = *lanes[i];
        lane.children = std::move(laneEvents[i]);
        root->children.push_back(std::move(lane));
    }

    // A named object, because rootPayload is a reference that needs something lasting to refer to
    // when there is no protagonist node.
    const json::Json noPayload = json::Json::object();
    const json::Json& rootPayload = protagonist ? payloads[protagonist->id] : noPayload;
    root->id = protagonist ? protagonist->id : kRootFallbackId;
    root->level = BondOutlineLevel::protagonist;
    // The graph payload's name is consulted only when there is no protagonist node; a node with a
    // blank label goes straight to fallbackTitle.
    QString title = protagonist ? protagonist->label.trimmed()
                                : textOf(decodeBondPayload(bundle.graph.payloadJson), "protagonistName");
    root->title = title.isEmpty() ? fallbackTitle : title;
    root->subtitle = bundle.graph.title;
    // Only an absent or null "summary" gives way to "description"; one that is present but blank
    // stays blank.
    const auto summary = rootPayload.find("summary");
    root->summary = summary == rootPayload.end() || summary->is_null() ? textOf(rootPayload, "description")
                                                                       : textOf(rootPayload, "summary");
    root->avatarUri = nonEmpty(textOf(rootPayload, "avatarUri"));
    root->color = colorOf(rootPayload);
    // Counts all events, including those without a lane. With 5 events of which 1 has no lane, the
    // root says 5 while the lanes add up to 4.
    root->eventCount = qint64(events.size());
    // A root made up without a node keeps graphNode empty, which is how bond_node_profile
    // recognises that it has no character.
    if (protagonist) root->graphNode = *protagonist;

    BondRelationshipOutline outline;
    outline.root_ = root;
    indexTree(*root, outline.nodesById_);
    outline.workSummary_ = workSummary.value_or(QString());
    return outline;
}

// Needs an outline made by fromBundle, since that is what sets root_.
std::vector<const BondOutlineNode*> BondRelationshipOutline::pathTo(const QString& id) const {
    std::vector<const BondOutlineNode*> path;
    if (!walkTo(*root_, id, path)) path.clear();
    return path;
}

}  // namespace quillory::story
