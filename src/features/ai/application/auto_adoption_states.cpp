/*
 * Turns story rows into the JSON documents that run items keep as before and after states, reads
 * single members back out of such JSON, and finds the relationship lane a review names. The
 * builders copy members one by one and leave out the block members when a node has no block. The
 * readers answer a missing or wrongly typed member with empty text, false or an empty object, so
 * callers can chain them without type checks. findBondLane joins both halves: it loads the bond
 * graph through the caller's transaction and matches its nodes against members of the review.
 */
#include "features/ai/application/auto_adoption_states.h"

#include "core/text.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"

#include <algorithm>

namespace quillory::ai::adoption {

using database::StoryBlock;
using database::StoryGraph;
using database::StoryGraphNode;
using json::Json;

namespace {

Json utf8(const QString& value) { return json::toUtf8(value); }

// Text that is no JSON, or JSON that is an array, a number or null, comes back as an empty object,
// so a lookup on the result simply finds nothing.
Json parsedObject(const QString& stored) {
    const std::optional<Json> parsed = json::parse(stored);
    return parsed && parsed->is_object() ? *parsed : Json::object();
}

}  // namespace

Json blockSnapshot(const StoryBlock& block) {
    Json snapshot = Json::object();
    snapshot["id"] = utf8(block.id);
    snapshot["kind"] = utf8(block.kind);
    snapshot["title"] = utf8(block.title);
    snapshot["summary"] = utf8(block.summary);
    snapshot["payloadJson"] = utf8(block.payloadJson);
    snapshot["sourceType"] = utf8(block.sourceType);
    snapshot["revision"] = block.revision;
    return snapshot;
}

// The absence of the laneBlock members tells a lane without a block apart from one whose block
// holds empty text.
Json laneDocument(const StoryGraphNode& lane, const std::optional<StoryBlock>& block) {
    Json document = graphNodeDocument(lane);
    if (block) {
        document["laneBlockPayloadJson"] = utf8(block->payloadJson);
        document["laneBlockSummary"] = utf8(block->summary);
        document["laneBlockRevision"] = block->revision;
    }
    return document;
}

Json eventDocument(const StoryGraphNode& event, const std::optional<StoryBlock>& block) {
    Json document = Json::object();
    document["eventNodeId"] = utf8(event.id);
    document["eventLabel"] = utf8(event.label);
    document["eventPayloadJson"] = utf8(event.payloadJson);
    if (block) {
        document["eventBlockRevision"] = block->revision;
        // Kept so that an event the run updated can be put back whole.
        document["eventBlockPayloadJson"] = utf8(block->payloadJson);
        document["eventBlockSummary"] = utf8(block->summary);
    }
    return document;
}

Json chapterSummaryDocument(const database::StoryChapter& chapter) {
    Json document = Json::object();
    document["summary"] = utf8(chapter.summary);
    document["summarySource"] = utf8(chapter.summarySource);
    // The member is written even when there is no time, as null, so the document has the same
    // three members for every chapter.
    document["summaryUpdatedAt"] = chapter.summaryUpdatedAt ? Json(*chapter.summaryUpdatedAt) : Json(nullptr);
    return document;
}

Json graphNodeDocument(const StoryGraphNode& node) {
    Json document = Json::object();
    document["id"] = utf8(node.id);
    document["label"] = utf8(node.label);
    document["payloadJson"] = utf8(node.payloadJson);
    return document;
}

// On a shared key the value of extra wins. A lane document and an event document can share one
// object because their keys differ, such as "id" against "eventNodeId".
void mergeInto(Json& target, const Json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        target[it.key()] = it.value();
    }
}

QString textOf(const Json& object, const char* key) {
    if (!object.is_object()) return QString();
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? json::toQString(found->get<std::string>()) : QString();
}

QString trimmedOf(const Json& object, const char* key) { return text::trimmed(textOf(object, key)); }

// Only a JSON boolean counts: the text "true" or the number 1 reads as false.
bool isTrue(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

Json evidenceOf(const Json& payload) {
    const auto found = payload.find("evidence");
    if (found == payload.end()) return Json::object();
    if (found->is_object()) return *found;
    if (found->is_string()) return parsedObject(json::toQString(found->get<std::string>()));
    return Json::object();
}

QStringList sourceRefsOf(const StoryBlock& block) {
    const std::optional<Json> parsed = json::parse(block.sourceRefJson);
    QStringList refs;
    if (!parsed || !parsed->is_array()) return refs;
    for (const Json& entry : *parsed) {
        if (entry.is_string()) refs << json::toQString(entry.get<std::string>());
    }
    return refs;
}

std::optional<StoryGraphNode> onlyNode(const story::StoryGraphBundle& bundle, const QString& id, const QString& type) {
    std::optional<StoryGraphNode> found;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.id != id || node.nodeType != type) continue;
        // A second match empties the answer instead of keeping the first, so a doubled id never
        // picks a node by list order.
        if (found) return std::nullopt;
        found = node;
    }
    return found;
}

QCoro::Task<BondLane> findBondLane(story::StoryRepository& stories, QString workId, Json payload,
                                   database::Transaction* tx) {
    BondLane result;
    const std::vector<StoryGraph> graphs = co_await stories.graphs().listGraphs(workId, tx);
    std::vector<StoryGraph> bond;
    std::copy_if(graphs.begin(), graphs.end(), std::back_inserter(bond),
                 [](const StoryGraph& graph) { return graph.kind == kBondKind; });
    // With no bond graph, or with two, both members stay empty. A set lane therefore implies a set
    // bundle, which callers rely on when they read the bundle after checking the lane.
    if (bond.size() != 1) {
        co_return result;
    }
    result.bundle = co_await stories.graphs().getGraphBundle(bond.front().id, tx);
    const QString laneId = trimmedOf(payload, "characterGraphNodeId");
    const QString blockId = trimmedOf(payload, "characterBlockId");
    const QString name = trimmedOf(payload, "secondaryCharacterName");
    // The pointers refer into result.bundle, which must not change until the match has been copied
    // into result.lane.
    std::vector<const StoryGraphNode*> matches;
    for (const StoryGraphNode& node : result.bundle->nodes) {
        if (node.nodeType != kLaneType) continue;
        // The first identifier that is not empty decides alone. A review with a node id that no
        // lane has finds nothing, even if its character name would fit a lane's label.
        const bool matching = !laneId.isEmpty()    ? node.id == laneId
                              : !blockId.isEmpty() ? textOf(parsedObject(node.payloadJson), "characterBlockId") == blockId
                                                   : text::trimmed(node.label) == name;
        if (matching) matches.push_back(&node);
    }
    if (matches.size() == 1) {
        result.lane = *matches.front();
    }
    co_return result;
}

}  // namespace quillory::ai::adoption
