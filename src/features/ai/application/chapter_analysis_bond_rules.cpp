// The rule of the section "bondEventCandidates": turning points between two
// characters, proposed for the relationship review on the work's bond graph.
#include "core/text.h"
#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/application/chapter_analysis_rules.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quillory::ai {
namespace {

using json::Json;

const QString kBondCandidateKind = QStringLiteral("relationship_extract");

// The lane's relationship fields compared with a candidate's.
constexpr std::array<std::string_view, 3> kBondLaneFields = {"relationshipType", "currentState",
                                                             "relationshipSummary"};
// The event's fields compared with a candidate's copies.
constexpr std::array<std::string_view, 3> kBondEventFields = {"eventType", "impact", "relationshipChange"};

// The bond graph with each node's payload decoded once per mapping; a
// payload that is not an object reads as an empty one.
struct DecodedBondGraph {
    // Not owned. It points at the bundle cached in the mapping, which has to outlive this object;
    // null means there is no usable bond graph.
    const story::StoryGraphBundle* graph = nullptr;
    std::vector<Json> payloads;

    // Pushes one payload for each node in node order, so index i means the same node in payloads
    // and in graph->nodes. With a null bundle the payloads stay empty, size() is 0 and loops over
    // the graph never reach node().
    explicit DecodedBondGraph(const story::StoryGraphBundle* bundle) : graph(bundle) {
        if (graph != nullptr) {
            payloads.reserve(graph->nodes.size());
            for (const database::StoryGraphNode& node : graph->nodes) {
                payloads.push_back(decodeAnalysisPayloadObject(json::toUtf8(node.payloadJson)));
            }
        }
    }
    std::size_t size() const { return payloads.size(); }
    const database::StoryGraphNode& node(std::size_t i) const { return graph->nodes[i]; }
};

// The payload's text member as the mapper compares it; absent is the empty text.
Json bondPayloadValue(const Json& payload, std::string_view field) {
    // The value is returned as JSON rather than as text, so a stored number 3 does not equal the
    // text "3".
    const Json* value = json::presentMember(payload, field);
    return value == nullptr ? Json("") : *value;
}

// The lane names the character block.
bool bondLaneLinksBlock(const Json& lanePayload, const QString& blockId) {
    // A link that is missing or is not a string matches no block, so such a lane can still be
    // found by its label alone.
    const Json* linked = json::presentMember(lanePayload, "characterBlockId");
    return linked != nullptr && linked->is_string() && json::toQString(linked->get<std::string>()) == blockId;
}

// The result of matching a name to a lane. The lane is set only when ambiguous is false, but
// blockId can be set while ambiguous is true, so a reader has to check the flag before using
// blockId.
struct BondLaneChoice {
    // An index into the decoded graph.
    std::optional<std::size_t> lane;
    std::optional<QString> blockId;
    bool ambiguous = false;
};

// Finds the lane of the secondary character in two ways, by its link to the one character block
// with that title and by the node label, and gives up on a lane when the two disagree. With no
// block of that name the label alone decides. With one block, a lane linked to it wins even if its
// label differs.
BondLaneChoice chooseBondLane(const std::vector<database::StoryBlock>& characters, const DecodedBondGraph& graph,
                              const QString& secondaryName) {
    BondLaneChoice choice;
    int sameName = 0;
    for (const database::StoryBlock& block : characters) {
        if (text::trimmed(block.title) == secondaryName) {
            ++sameName;
            choice.blockId = block.id;
        }
    }
    // Two or more blocks of the same title leave no way to tell which is meant, so the last id
    // stored by the loop is dropped. The count itself is still needed below.
    if (sameName != 1) {
        choice.blockId.reset();
    }
    std::vector<std::size_t> ofBlock;
    std::vector<std::size_t> byLabel;
    for (std::size_t i = 0; i < graph.size(); ++i) {
        const database::StoryGraphNode& node = graph.node(i);
        if (node.nodeType != u"bond_character") {
            continue;
        }
        // A node can enter both lists, which is the normal case of a lane that is linked to the
        // block and also carries its name.
        if (choice.blockId && bondLaneLinksBlock(graph.payloads[i], *choice.blockId)) {
            ofBlock.push_back(i);
        }
        if (text::trimmed(node.label) == secondaryName) {
            byLabel.push_back(i);
        }
    }
    if (choice.blockId) {
        for (const std::size_t labelled : byLabel) {
            // A lane with the right label that is not linked to the block may be another person of
            // that name. Say node 3 links the block and node 7 only carries the label: ofBlock is
            // {3}, byLabel contains 7, so the choice becomes ambiguous and no lane is set.
            if (std::find(ofBlock.begin(), ofBlock.end(), labelled) == ofBlock.end()) {
                choice.ambiguous = true;
            }
        }
    }
    const std::vector<std::size_t>& candidates = choice.blockId ? ofBlock : byLabel;
    // Finding no candidate is not ambiguous, it just leaves the lane empty. Two blocks of the same
    // name are ambiguous even if one single lane carries the label.
    choice.ambiguous = choice.ambiguous || candidates.size() > 1 || sameName > 1;
    if (candidates.size() == 1 && !choice.ambiguous) {
        choice.lane = candidates.front();
    }
    return choice;
}

// The one bond event this chapter produced on the lane, else nothing.
std::optional<std::size_t> chapterBondEvent(const DecodedBondGraph& graph, std::size_t lane,
                                            const QString& chapterId) {
    // Both ids are wrapped as JSON once, so they compare directly with the raw payload values in
    // the loop.
    const Json laneId(json::toUtf8(graph.node(lane).id));
    const Json chapter(json::toUtf8(chapterId));
    std::optional<std::size_t> found;
    int count = 0;
    for (std::size_t i = 0; i < graph.size(); ++i) {
        if (graph.node(i).nodeType != u"bond_event") {
            continue;
        }
        if (bondPayloadValue(graph.payloads[i], "characterGraphNodeId") == laneId &&
            bondPayloadValue(graph.payloads[i], "sourceChapterId") == chapter) {
            found = i;
            ++count;
        }
    }
    // With two events of this chapter on the lane neither is preferred. The result is then empty,
    // the same as for none, and the proposal names no existing event.
    return count == 1 ? found : std::nullopt;
}

// The candidate repeats the chapter's event on the lane and adds nothing to
// the lane's relationship.
bool bondCandidateChangesNothing(const ChapterAnalysisItem& candidate, const QString& summary,
                                 const DecodedBondGraph& graph, std::optional<std::size_t> event,
                                 std::optional<std::size_t> lane) {
    // Without an earlier event there is nothing to repeat, so the candidate counts as new.
    if (!event) {
        return false;
    }
    const Json& eventPayload = graph.payloads[*event];
    if (text::trimmed(graph.node(*event).label) != candidate.text("title") ||
        bondPayloadValue(eventPayload, "description") != Json(json::toUtf8(summary))) {
        return false;
    }
    for (const std::string_view field : kBondEventFields) {
        // Compares whole JSON values, with the empty text standing in for a missing field on both
        // sides. A field absent from both is therefore equal.
        if (bondPayloadValue(eventPayload, field) != candidate.copy(field, "")) {
            return false;
        }
    }
    const Json noLane = Json::object();
    const ChapterAnalysisItem laneFields("bond lane", lane ? graph.payloads[*lane] : noLane);
    for (const std::string_view field : kBondLaneFields) {
        const QString proposed = candidate.text(field);
        // An empty proposed field says nothing about the lane and is not a change. A lane with
        // currentState "allies" and a candidate without one still match, while a candidate saying
        // "rivals" makes the proposal worthwhile.
        if (!proposed.isEmpty() && proposed != laneFields.text(field)) {
            return false;
        }
    }
    return true;
}

// Reads one anchor member chosen by pointer to member, or JSON null when the chapter has no
// anchor, so the rhythm keys are present in the payload either way.
Json bondAnchorValue(const std::optional<RhythmBeatAnchor>& anchor, QString RhythmBeatAnchor::*member) {
    return anchor ? Json(json::toUtf8((*anchor).*member)) : Json(nullptr);
}

}  // namespace

// Filters each candidate, matches its secondary character to a lane and an earlier event, drops it
// if it repeats what is stored, and otherwise proposes a relationship review. The graph is read
// and decoded once before the loop and shared by the candidates.
QCoro::Task<void> applyBondEventCandidatesSectionRule(ChapterAnalysisMapping& mapping) {
    const story::StoryGraphBundle* bundle = co_await mapping.bondGraph();
    const DecodedBondGraph graph(bundle);
    const std::vector<ChapterAnalysisItem> candidates =
        chapterAnalysisList(mapping.document, "bondEventCandidates");
    for (const ChapterAnalysisItem& item : candidates) {
        const Json* shouldCreate = item.member("shouldCreate");
        const QString importance = item.text("importance");
        const QString primary = item.text("primaryCharacterName");
        const QString secondary = item.text("secondaryCharacterName");
        const QString summary = item.text("summary");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        // Only the JSON boolean true passes; the text "true" or the number 1 does not. Both names,
        // a summary and a quote found in the chapter are required as well.
        if (shouldCreate == nullptr || *shouldCreate != Json(true) || primary.isEmpty() || secondary.isEmpty() ||
            summary.isEmpty() || !evidence) {
            continue;
        }
        const std::vector<database::StoryBlock>* characters = co_await mapping.characterBlocks();
        const BondLaneChoice choice = chooseBondLane(*characters, graph, secondary);
        // Events are looked up through their lane, so without a lane no earlier event can be
        // found.
        const std::optional<std::size_t> event =
            choice.lane ? chapterBondEvent(graph, *choice.lane, mapping.chapterId) : std::nullopt;
        std::optional<database::StoryBlock> eventBlock;
        // The block is read in the mapping's transaction to learn its current revision, which goes
        // into the payload below.
        if (event && graph.node(*event).blockId) {
            eventBlock = co_await mapping.repository.blocks().getBlock(*graph.node(*event).blockId, &mapping.tx);
        }
        if (bondCandidateChangesNothing(item, summary, graph, event, choice.lane)) {
            continue;
        }

        const std::optional<RhythmBeatAnchor>& anchor = mapping.anchor;
        Json values = Json::object();
        values["primaryCharacterName"] = json::toUtf8(primary);
        values["secondaryCharacterName"] = json::toUtf8(secondary);
        for (const char* field :
             {"relationshipType", "currentState", "relationshipSummary", "relationshipChange", "eventType"}) {
            values[field] = item.copy(field, "");
        }
        values["importance"] = json::toUtf8(importance);
        values["title"] = item.copy("title", "");
        values["summary"] = json::toUtf8(summary);
        values["impact"] = item.copy("impact", "");
        values["evidence"] = evidence->toJson();
        values["rhythmNodeId"] = bondAnchorValue(anchor, &RhythmBeatAnchor::nodeId);
        values["rhythmGraphId"] = bondAnchorValue(anchor, &RhythmBeatAnchor::graphId);
        values["rhythmNodeTitle"] = bondAnchorValue(anchor, &RhythmBeatAnchor::title);
        values["rhythmChapterRange"] = bondAnchorValue(anchor, &RhythmBeatAnchor::chapterRangeLabel);
        values["rhythmSummary"] = bondAnchorValue(anchor, &RhythmBeatAnchor::summary);
        values["triggerType"] = anchor ? "rhythm_minor" : "chapter_event";
        values["rhythmReason"] = item.copy("rhythmReason", "");

        Json payload = Json::object();
        payload["mode"] = "relationship_review";
        payload["primaryCharacterName"] = values["primaryCharacterName"];
        if (choice.lane) {
            payload["characterGraphNodeId"] = json::toUtf8(graph.node(*choice.lane).id);
        }
        // The event id and the expected revision are written together or not at all. An event
        // without a readable block is left out of the payload, since there is no revision to pin
        // it to.
        if (eventBlock) {
            payload["bondEventNodeId"] = json::toUtf8(graph.node(*event).id);
            payload["expectedTargetRevision"] = eventBlock->revision;
        }
        payload["secondaryCharacterName"] = values["secondaryCharacterName"];
        payload["relationshipIdentityAmbiguous"] = choice.ambiguous;
        // The id may still be set on an ambiguous choice, so it is withheld here and the flag
        // above tells the reader of the payload why.
        if (choice.blockId && !choice.ambiguous) {
            payload["characterBlockId"] = json::toUtf8(*choice.blockId);
        }
        // The fields stand both at the top level and inside bondEventCandidate. This copy has to
        // come before values is moved away below.
        for (const char* field : {"relationshipType", "currentState", "relationshipSummary", "relationshipChange",
                                  "eventType", "importance", "title", "summary", "impact", "evidence",
                                  "rhythmNodeId", "rhythmGraphId", "rhythmNodeTitle", "rhythmChapterRange",
                                  "rhythmSummary", "triggerType", "rhythmReason"}) {
            payload[field] = values[field];
        }
        Json edge = Json::object();
        edge["fromCharacterName"] = json::toUtf8(primary);
        edge["toCharacterName"] = json::toUtf8(secondary);
        // The edge falls back to "bond_event", while the eventType field in values falls back to
        // the empty text.
        edge["relation"] = item.copy("eventType", "bond_event");
        payload["candidateEdges"] = Json::array({std::move(edge)});
        payload["bondEventCandidate"] = std::move(values);

        Json prompt = mapping.promptMap("bond_event_candidate");
        prompt["candidateStrategy"] = "major_relationship_evidence_optional_rhythm";
        const QString targetType = QStringLiteral("relationship");
        const std::optional<QString> targetId = mapping.workId;
        co_await mapping.propose(kBondCandidateKind, targetType, targetId, std::move(prompt), std::move(payload));
    }
}

}  // namespace quillory::ai
