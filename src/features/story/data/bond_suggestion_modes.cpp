/*
 * Applies a "relationship_review" suggestion to the work's bond graph. All checks on the payload,
 * the graph, the lane and a targeted event run before the first write, and a failed one throws.
 * The lane is then found or added, its relationship fields are updated where the suggestion
 * differs, and last the chapter's event is rewritten or created. Every read and write uses the
 * transaction of the context, so the steps see each other's results.
 */
#include "features/story/data/bond_suggestion_modes.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/character_suggestion_payload.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_repository_errors.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::StoryBlock;
using database::StoryGraph;
using database::StoryGraphNode;
using database::StorySuggestion;
using json::Json;

// Absent or null is the empty text; another type fails the apply.
QString bsmRawText(const Json& payload, const char* key) {
    const Json* value = json::presentMember(payload, key);
    if (value == nullptr) {
        return QString();
    }
    if (!value->is_string()) {
        throw StoryValueTypeError(QString::fromLatin1(key), QStringLiteral("a text"));
    }
    return json::toQString(value->get<std::string>());
}

QString bsmText(const Json& payload, const char* key) { return text::trimmed(bsmRawText(payload, key)); }

// A stored payload's text member; any other value reads as empty.
QString bsmStored(const Json& payload, const char* key) {
    // Unlike bsmRawText this never throws for a wrong type: stored nodes are only compared with
    // the suggestion, and an odd value there simply fails to match.
    return json::readString(payload, key).value_or(QString());
}

// Decodes the payload anew at each call, so callers in need of several members keep the result.
Json bsmPayload(const StoryGraphNode& node) { return decodeStoredObject(node.payloadJson); }

}  // namespace

BondSuggestionModes::BondSuggestionModes(StoryRepository& repository) : repository_(repository) {}

SuggestionApplyModes BondSuggestionModes::modes() {
    // The handler captures this object, so the returned modes must not be used after it is gone.
    return {{QStringLiteral("relationship_review"),
             [this](const SuggestionApplyContext& context) { return applyRelationshipReviewSuggestion(context); }}};
}

// The coroutine holds the context by reference across its suspensions, so the caller keeps it
// alive until the task is done. Order matters below: checks first, then the lane, then the event
// that needs the lane's id.
QCoro::Task<void> BondSuggestionModes::applyRelationshipReviewSuggestion(const SuggestionApplyContext& context) {
    const StorySuggestion& suggestion = context.suggestion;
    const Json& payload = context.payload;
    database::Transaction& tx = context.tx;
    const QString chapterId = suggestion.chapterId.value_or(QString());
    const QString contextHash = suggestion.contextHash.value_or(QString());

    // Only a JSON true stops the apply; an absent member or a value of another type counts as not
    // ambiguous.
    if (const Json* ambiguous = json::presentMember(payload, "relationshipIdentityAmbiguous");
        ambiguous != nullptr && ambiguous->is_boolean() && ambiguous->get<bool>()) {
        throw StateError(QStringLiteral("Relationship identity is ambiguous; choose a verified character lane."));
    }
    const QString name = bsmText(payload, "secondaryCharacterName");
    const QString title = bsmText(payload, "title");
    const QString summary = bsmText(payload, "summary");
    const QString laneId = bsmText(payload, "characterGraphNodeId");
    QString blockId = bsmText(payload, "characterBlockId");
    const QString incomplete = QStringLiteral("Relationship event needs a named character and evidence.");
    // Any one of the three can identify the character; title and summary are both required, since
    // they become the event's label and description.
    if (name.isEmpty() && laneId.isEmpty() && blockId.isEmpty()) {
        throw StateError(incomplete);
    }
    if (title.isEmpty() || summary.isEmpty()) {
        throw StateError(incomplete);
    }
    const auto evidenceMember = payload.find("evidence");
    const Json evidence = evidenceMember != payload.end() ? coerceObjectMap(*evidenceMember) : Json::object();
    // The evidence must name the very chapter and content hash the suggestion was made for. The
    // two emptiness tests are needed because a missing hash and a missing "sourceVersion" both
    // read as empty and would otherwise count as equal.
    if (bsmStored(evidence, "sourceId") != chapterId || bsmStored(evidence, "sourceVersion") != contextHash ||
        chapterId.isEmpty() || contextHash.isEmpty()) {
        throw StateError(QStringLiteral("Relationship evidence does not match this chapter."));
    }

    StoryGraphStore& graphs = repository_.graphs();
    BondGraphStore& bonds = repository_.bonds();
    const std::vector<StoryGraph> all = co_await graphs.listGraphs(suggestion.workId, &tx);
    // These point into the vector above, which stays unchanged in the coroutine's frame for as
    // long as they are used.
    std::vector<const StoryGraph*> bondGraphs;
    for (const StoryGraph& graph : all) {
        if (graph.kind == BondGraphStore::kBondKind) bondGraphs.push_back(&graph);
    }
    // With none there is nothing to attach to, and with two or more the choice would be a guess,
    // so the mode neither creates a graph nor picks one.
    if (bondGraphs.size() != 1) {
        throw StateError(QStringLiteral("Select a single existing relationship graph first."));
    }
    const StoryGraph& bondGraph = *bondGraphs.front();
    const StoryGraphBundle bundle = co_await graphs.getGraphBundle(bondGraph.id, &tx);

    // Pointers into the bundle's nodes, as are the event pointers further down; the bundle must
    // not be modified while they are in use.
    std::vector<const StoryGraphNode*> candidates;
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType != BondGraphStore::kLaneType) continue;
        // The strongest identity given decides alone: lane id, then character block id, then the
        // trimmed label. With a lane id of "n1" and the name "Lin", a lane labelled "Lin" under
        // another id does not match.
        const bool matches = !laneId.isEmpty()    ? node.id == laneId
                             : !blockId.isEmpty() ? bsmStored(bsmPayload(node), "characterBlockId") == blockId
                                                  : text::trimmed(node.label) == name;
        if (matches) candidates.push_back(&node);
    }
    // A suggestion that names a vanished lane stops here and does not fall through to adding a new
    // one. A block id or name without a lane may still do so.
    if (!laneId.isEmpty() && candidates.empty()) {
        throw StateError(QStringLiteral("Relationship lane was removed; regenerate analysis."));
    }
    const QString unambiguous = QStringLiteral("Select an existing, unambiguous character lane first.");
    if (candidates.size() > 1) {
        throw StateError(unambiguous);
    }
    // This can only fail when the lane was found by its id: it then still has to stand for the
    // character the suggestion names, as a lane matched by block id does already.
    if (candidates.size() == 1 && !blockId.isEmpty() &&
        bsmStored(bsmPayload(*candidates.front()), "characterBlockId") != blockId) {
        throw StateError(QStringLiteral("Relationship lane identity changed; review the character mapping."));
    }

    const QString targetId = bsmText(payload, "bondEventNodeId");
    const StoryGraphNode* target = nullptr;
    if (candidates.size() == 1) {
        const StoryGraphNode& lane = *candidates.front();
        // The events this lane already has for the suggestion's chapter. They are recognised by
        // the "sourceChapterId" that is written when an event is created below, which is what
        // keeps a second suggestion from adding another one.
        std::vector<const StoryGraphNode*> chapterEvents;
        for (const StoryGraphNode& node : bundle.nodes) {
            if (node.nodeType != BondGraphStore::kEventType) continue;
            const Json eventPayload = bsmPayload(node);
            if (bsmStored(eventPayload, "characterGraphNodeId") == lane.id &&
                bsmStored(eventPayload, "sourceChapterId") == chapterId) {
                chapterEvents.push_back(&node);
            }
        }
        if (targetId.isEmpty() && !chapterEvents.empty()) {
            throw StateError(QStringLiteral("This chapter already has a relationship event. Review or update it."));
        }
        if (!targetId.isEmpty()) {
            // Searching only this list ties the target to both the lane and the chapter; an event
            // id from elsewhere in the graph is refused as missing.
            const auto found = std::find_if(chapterEvents.begin(), chapterEvents.end(),
                                            [&](const StoryGraphNode* node) { return node->id == targetId; });
            if (found == chapterEvents.end() || !(*found)->blockId) {
                throw StateError(QStringLiteral("The target event is missing or belongs to another chapter."));
            }
            target = *found;
            // Optimistic lock on the event's block: if the analysis saw revision 4 and the block
            // is now at 5, the rewrite is refused. A missing or non-integer expectation is refused
            // too, so a rewrite needs a known starting point.
            const auto expected = payload.find("expectedTargetRevision");
            const std::optional<StoryBlock> targetBlock = co_await repository_.blocks().getBlock(*target->blockId, &tx);
            if (expected == payload.end() || !expected->is_number_integer() || !targetBlock ||
                targetBlock->revision != expected->get<qint64>()) {
                throw StateError(QStringLiteral("Bond event changed since analysis; regenerate."));
            }
            // Any origin other than "ai", an absent one included, counts as the author's, and such
            // an event is rewritten only after the author has reviewed the suggestion.
            if (bsmStored(bsmPayload(*target), "origin") != u"ai" && !context.authorReviewed) {
                throw StateError(QStringLiteral("Author-owned relationship event requires review."));
            }
        }
    } else if (!targetId.isEmpty()) {
        throw StateError(QStringLiteral("The target relationship lane is missing."));
    }

    QString type = bsmText(payload, "relationshipType");
    QString state = bsmText(payload, "currentState");
    QString relationshipSummary = bsmText(payload, "relationshipSummary");
    StoryGraphNode lane;
    if (candidates.size() == 1) {
        // A copy, because the other branch fills the same variable with a node that is not in the
        // bundle.
        lane = *candidates.front();
    } else {
        StoryCharacterStore& characters = repository_.characters();
        std::optional<StoryCharacterProfile> profile;
        if (!blockId.isEmpty()) {
            profile = co_await characters.getCharacterProfile(blockId, &tx);
        } else if (!name.isEmpty()) {
            const std::optional<StoryBlock> named =
                co_await characters.findCharacterByName(name, suggestion.workId, &tx);
            if (named) {
                profile = StoryCharacterProfile::fromBlock(*named, decodeStoredObject(named->payloadJson));
            }
        }
        // The character itself is never created here; only a lane for one that exists.
        if (!profile) {
            throw StateError(unambiguous);
        }
        // The profile was looked up by block id without naming a work, so the block is read to
        // make sure a lane cannot tie in a character of another work.
        const std::optional<StoryBlock> character =
            co_await repository_.blocks().getBlock(profile->characterBlockId, &tx);
        if (!character || character->workId != suggestion.workId) {
            throw StateError(QStringLiteral("Relationship character belongs to another work."));
        }
        // A new lane has no stored values to fall back on, so both fields must come from the
        // suggestion. This is checked before the lane is added.
        if (type.isEmpty() || state.isEmpty()) {
            throw StateError(
                QStringLiteral("Creating a relationship from analysis requires relationshipType and currentState."));
        }
        lane = co_await bonds.addBondCharacterColumn(profile->characterBlockId, bondGraph.id, suggestion.workId,
                                                     QStringLiteral("ai"), &tx);
    }

    const Json lanePayload = bsmPayload(lane);
    const QString laneType = text::trimmed(bsmStored(lanePayload, "relationshipType"));
    const QString laneState = text::trimmed(bsmStored(lanePayload, "currentState"));
    const QString laneSummary = text::trimmed(bsmStored(lanePayload, "relationshipSummary"));
    // An empty field in the suggestion means no statement, so the lane's value stands in and is
    // never blanked. With a lane of type "ally" and state "close", a suggestion giving only the
    // state "distant" writes "ally" and "distant"; one giving none of the three fields changes
    // nothing.
    if (type.isEmpty()) type = laneType;
    if (state.isEmpty()) state = laneState;
    if (relationshipSummary.isEmpty()) relationshipSummary = laneSummary;
    // A lane that still lacks a type or state after the fallback is left as it is, even if the
    // summary differs; the event is written all the same.
    if ((type != laneType || state != laneState || relationshipSummary != laneSummary) && !type.isEmpty() &&
        !state.isEmpty()) {
        // Records this chapter as the source of the lane's new state; passing no chapter would
        // remove the stored one.
        std::optional<QString> sourceChapter(chapterId);
        co_await bonds.updateBondCharacter(lane.id, type, state, relationshipSummary, sourceChapter, &tx);
    }

    // Taken untrimmed, and compared untrimmed below, so a difference in surrounding blanks counts
    // as a change.
    const QString eventType = bsmRawText(payload, "eventType");
    const QString impact = bsmRawText(payload, "impact");
    const QString change = bsmRawText(payload, "relationshipChange");
    // Takes the payload by value and returns it with the four members set, so other members
    // survive. Origin becomes "ai" here, also for an event of the author's that was reviewed.
    const auto withReview = [&](Json patch) {
        patch["eventType"] = json::toUtf8(eventType);
        patch["impact"] = json::toUtf8(impact);
        patch["relationshipChange"] = json::toUtf8(change);
        patch["origin"] = "ai";
        return patch;
    };
    if (target != nullptr) {
        const Json current = bsmPayload(*target);
        // An event that already says the same is not written, which leaves its hash, suggestion id
        // and evidence as they were. A change to the lane made above still stands.
        if (text::trimmed(target->label) == title && text::trimmed(bsmStored(current, "description")) == summary &&
            bsmStored(current, "eventType") == eventType && bsmStored(current, "impact") == impact &&
            bsmStored(current, "relationshipChange") == change) {
            co_return;
        }
        // Starting from the current payload keeps the chapter and any rhythm link the event has;
        // only the review texts, origin and provenance are replaced.
        Json patch = withReview(current);
        patch["sourceContentHash"] = json::toUtf8(contextHash);
        patch["sourceSuggestionId"] = json::toUtf8(suggestion.id);
        patch["evidence"] = evidence;
        co_await bonds.updateBondEvent(summary, target->id, std::move(patch), title, &tx);
        co_return;
    }
    const StoryGraphNode created =
        co_await bonds.addBondEventNode(lane.id, bondGraph.id, suggestion.workId, QStringLiteral("ai"), title, &tx);
    // The new node's own payload is the base, so whatever addBondEventNode stored in it is carried
    // into the update.
    Json patch = bsmPayload(created);
    patch["description"] = json::toUtf8(summary);
    patch = withReview(std::move(patch));
    // Marks the event as this chapter's; the duplicate check and the target search above both
    // depend on it.
    patch["sourceChapterId"] = json::toUtf8(chapterId);
    patch["sourceContentHash"] = json::toUtf8(contextHash);
    patch["sourceSuggestionId"] = json::toUtf8(suggestion.id);
    patch["evidence"] = evidence;
    // Copied as it stands, without checking that the beat exists; absent or null leaves the new
    // event's link untouched.
    if (const Json* beat = json::presentMember(payload, "rhythmNodeId")) {
        patch["rhythmNodeId"] = *beat;
    }
    // The event is filled in by a second write because addBondEventNode takes no payload; both
    // belong to the same transaction.
    co_await bonds.updateBondEvent(summary, created.id, std::move(patch), title, &tx);
}

}  // namespace quillory::story
