/*
 * Builds and maintains a work's bond graph: a protagonist node as root, a lane node for each
 * related character, and event nodes that belong to lanes. These nodes are backed by blocks, with
 * much the same payload in both, so edits write the pair together. An event names its lane in the
 * payload member "characterGraphNodeId"; reordering and deletion follow that member, not the
 * edges. Sort orders carry the layout, and event orders are derived from the order of their lane.
 * Methods that write run their steps in db_->transaction and hand it the caller's transaction, so
 * they can be combined into larger changes.
 */
#include "features/story/data/bond_graph_store.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/bond_graph_templates.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::StoryGraph;
using database::StoryGraphNode;
using database::Transaction;
using json::Json;

const QString kBgsTitle = QStringLiteral("人物关系");
// This name is also a signal: ensureBondProtagonistNode replaces it with the name of the work's
// core lead when there is one.
const QString kBgsDefaultProtagonist = QStringLiteral("主角");
// Used only when the graph's payload gives no protagonistColor.
constexpr qint64 kBgsProtagonistColor = 0xFF4F7AF0;
// These two serve lanes added by addBondCharacterColumn, which picks by role tier. Lanes seeded
// from a template bring their own colour.
constexpr qint64 kBgsLeadLaneColor = 0xFF5B8DEF;
constexpr qint64 kBgsSecondaryLaneColor = 0xFFE38B5B;
// Asking for both ids means that a lane of another graph is simply not found.
const QString kBgsNodeOfGraph = QStringLiteral("WHERE id = ? AND graph_id = ?");
// After every linked event, and after every chapter.
constexpr qint64 kBgsUnplaced = qint64(1) << 30;

Json bgsText(const QString& value) { return json::toUtf8(value); }

// An absent value is stored as an explicit null, so the key is present either way.
Json bgsOptionalText(const std::optional<QString>& value) {
    return value ? Json(json::toUtf8(*value)) : Json(nullptr);
}

// The text of a member; anything else reads as empty.
QString bgsMemberText(const Json& payload, const char* key) {
    return json::readString(payload, key).value_or(QString());
}

// The lane a node hangs on; a payload that is not JSON names none.
QString bgsLaneOf(const StoryGraphNode& node) {
    const std::optional<Json> payload = json::parse(node.payloadJson);
    return payload ? bgsMemberText(*payload, "characterGraphNodeId") : QString();
}

// The payload comes in by value, so a caller that does not move its object in keeps it whole.
Json bgsWithout(Json payload, const char* key) {
    payload.erase(key);
    return payload;
}

// Empty and seeded graphs share this draft, so they differ only in their payload.
StoryGraphDraft bgsGraphDraft(const QString& workId, Json payload) {
    return StoryGraphDraft{.workId = workId,
                           .kind = BondGraphStore::kBondKind,
                           .title = kBgsTitle,
                           .status = QStringLiteral("draft"),
                           .payload = std::move(payload)};
}

// An event of a lane and the beat it names.
struct BgsLaneEvent {
    // Not owned: the vector that holds the node must outlive this struct and must not be resized
    // meanwhile.
    const StoryGraphNode* node;
    QString beatId;
};

BgsLaneEvent bgsLaneEvent(const StoryGraphNode& node, const Json& payload) {
    // An event with no beat gets an empty id, which no beat lookup will find.
    return {&node, bgsMemberText(payload, "rhythmNodeId")};
}

// Events linked to beats first, in beat order, then the others; ties by
// sort order, then in the order given.
std::vector<StoryGraphNodeOrder> bgsLaneEventOrders(const std::vector<BgsLaneEvent>& events, qint64 laneSortOrder,
                                                    const QHash<QString, qint64>& beats) {
    struct Placed {
        qint64 beat;
        const StoryGraphNode* node;
    };
    std::vector<Placed> placed;
    placed.reserve(events.size());
    for (const BgsLaneEvent& event : events) {
        // An empty id, or one that the rhythm graph no longer has, falls back to the unplaced
        // value and sorts behind the real beats.
        placed.push_back({beats.value(event.beatId, kBgsUnplaced), event.node});
    }
    // Stability is what keeps events with equal beat and equal sort order in the order they came
    // in.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.node->sortOrder < b.node->sortOrder;
    });
    // Each lane order owns a block of a thousand. A lane at order 2 numbers its events 3000, 3001
    // and so on, and a lane at 3 starts at 4000, so the events of neighbouring lanes stay apart up
    // to a thousand each.
    const qint64 base = (laneSortOrder + 1) * 1000;
    std::vector<StoryGraphNodeOrder> orders;
    orders.reserve(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        orders.push_back({placed[i].node->id, base + qint64(i)});
    }
    return orders;
}

// Only the comparison between weights matters. findOrCreateBondCharacter uses it to tell a
// promotion from a demotion.
int bgsTierWeight(StoryCharacterRoleTier tier) {
    switch (tier) {
        case StoryCharacterRoleTier::lead: return 3;
        case StoryCharacterRoleTier::secondaryLead: return 2;
        case StoryCharacterRoleTier::supporting: return 1;
        case StoryCharacterRoleTier::temporary: return 0;
    }
    // Reached only for a value outside the listed tiers, which then ranks with the lowest.
    return 0;
}

}  // namespace

// The repository is a plain reference and must outlive this store.
BondGraphStore::BondGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository)
    : db_(std::move(db)), repository_(repository) {}

Json BondGraphStore::buildBondCharacterPayload(const StoryCharacterProfile& profile, qint64 color,
                                               const QString& origin, const std::optional<QString>& role) {
    // This is a snapshot of the profile at the time of the call, used for blocks and nodes alike.
    // It writes no "characterGraphNodeId", which is why a lane never turns up among its own
    // members in laneNodes.
    Json payload = Json::object();
    payload["characterName"] = bgsText(profile.name);
    payload["color"] = color;
    payload["role"] = bgsOptionalText(role);
    payload["roleTier"] = bgsText(storyCharacterRoleTierStorageValue(profile.roleTier));
    payload["characterBlockId"] = bgsText(profile.characterBlockId);
    payload["summary"] = bgsText(profile.summary);
    payload["avatarUri"] = bgsOptionalText(profile.avatarUri);
    Json tags = Json::array();
    for (const QString& tag : profile.tags) {
        tags.push_back(bgsText(tag));
    }
    payload["tags"] = std::move(tags);
    payload["mentionCount"] = profile.mentionCount;
    payload["origin"] = bgsText(origin);
    return payload;
}

Json BondGraphStore::buildBondCharacterPayloadFromBlock(const StoryBlock& block, qint64 color) {
    // Going through the profile gives the protagonist the same payload shape as the lanes; only
    // origin and role are fixed here.
    const StoryCharacterProfile profile =
        StoryCharacterProfile::fromBlock(block, decodeStoredObject(block.payloadJson));
    return buildBondCharacterPayload(profile, color, QStringLiteral("manual"), QStringLiteral("protagonist"));
}

QCoro::Task<std::vector<StoryGraphNode>> BondGraphStore::laneNodes(const QString& graphId, const QString& laneNodeId,
                                                                  Transaction& tx) {
    // SQL narrows the graph to the nodes that may name the lane (those whose
    // payload it cannot read included); the decoder's reading decides.
    std::vector<StoryGraphNode> candidates = co_await db_->selectRows<StoryGraphNode>(
        QStringLiteral("WHERE graph_id = ? AND CASE WHEN json_valid(payload_json) "
                       "THEN json_extract(payload_json, '$.characterGraphNodeId') = ? ELSE 1 END "
                       "ORDER BY sort_order ASC, created_at ASC"),
        sqlArgs(graphId, laneNodeId), &tx);
    // For valid JSON without the member, json_extract gives NULL and the comparison is not true,
    // so SQL drops the row. Unreadable payloads come through the ELSE branch and are removed here,
    // since an empty lane name does not equal the wanted id. Erasing keeps the SQL order.
    std::erase_if(candidates, [&](const StoryGraphNode& node) { return bgsLaneOf(node) != laneNodeId; });
    co_return candidates;
}

QCoro::Task<std::optional<StoryGraph>> BondGraphStore::existingBondGraph(const QString& workId, Transaction& tx) {
    const std::vector<StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId, &tx);
    // The first bond graph in the listing is the work's bond graph; both creating methods hand it
    // back instead of adding a second.
    for (const StoryGraph& graph : graphs) {
        if (graph.kind == kBondKind) {
            std::optional<StoryGraph> found(graph);
            co_return found;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<StoryGraph> BondGraphStore::createEmptyBondGraph(QString workId, Transaction* outer) {
    // The closure refers to this frame's parameters. It is a named local and is awaited before the
    // frame ends, so those references hold across every suspension. The other transaction bodies
    // in this file rely on the same pattern.
    auto create = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        const database::StoryWork work = co_await repository_.getWorkOrThrow(workId, &tx);
        // The search runs inside the transaction that would create the graph, so calling this
        // again returns the graph already there.
        if (std::optional<StoryGraph> existing = co_await existingBondGraph(work.id, tx)) {
            co_return std::move(*existing);
        }
        Json payload = Json::object();
        payload["schemaVersion"] = 1;
        StoryGraphDraft draft = bgsGraphDraft(work.id, std::move(payload));
        co_return co_await repository_.graphs().createGraph(std::move(draft), &tx);
    };
    co_return co_await db_->transaction(create, outer);
}

QCoro::Task<StoryBlock> BondGraphStore::findOrCreateBondCharacter(QString name, StoryCharacterRoleTier tier,
                                                                  QString workId, Transaction& tx) {
    StoryCharacterStore& characters = repository_.characters();
    // Characters are matched by name within the work, so a template can reuse one that the work
    // already has.
    std::optional<StoryBlock> found = co_await characters.findCharacterByName(name, workId, &tx);
    if (!found) {
        StoryCharacterDraft draft{.name = name, .roleTier = tier, .sourceType = QStringLiteral("bond_template")};
        co_return co_await characters.saveCharacter(std::move(draft), workId, &tx);
    }
    const StoryCharacterProfile profile =
        StoryCharacterProfile::fromBlock(*found, decodeStoredObject(found->payloadJson));
    // The tier is only ever raised. A supporting character (1) wanted as secondary lead (2) is
    // promoted, while a lead (3) wanted as secondary lead stays a lead.
    if (bgsTierWeight(profile.roleTier) < bgsTierWeight(tier)) {
        co_return co_await characters.promoteCharacter(found->id, tier, &tx);
    }
    co_return std::move(*found);
}

QCoro::Task<StoryGraph> BondGraphStore::createBondGraphSeed(std::optional<QString> templateId, QString workId,
                                                            Transaction* outer) {
    // A missing work fails here, before the template, the beats or the graph are looked at. The
    // names read below are kept for the seeding body that follows.
    const database::StoryWork work = co_await repository_.getWorkOrThrow(workId, outer);
    const BondGraphTemplate& chosen = findBondTemplateOrDefault(templateId);
    const std::optional<StoryGraph> rhythm = co_await repository_.findRhythmGraph(workId, outer);
    QHash<QString, QString> beats;
    if (rhythm) {
        const std::vector<StoryGraphNode> minors = co_await db_->selectRows<StoryGraphNode>(
            QStringLiteral("WHERE graph_id = ? AND node_type = 'rhythm_minor' ORDER BY sort_order, created_at"),
            sqlArgs(rhythm->id), outer);
        for (const StoryGraphNode& beat : minors) {
            // Template events name their beat by label, so labels are the keys. Inserting an
            // existing key replaces its value: if two minor beats share a label, the later one in
            // sort order wins.
            beats.insert(beat.label, beat.id);
        }
    }
    // Without a rhythm graph the graph payload and every event payload carry null here, and no
    // event gets a beat.
    const Json rhythmGraphId = rhythm ? Json(json::toUtf8(rhythm->id)) : Json(nullptr);
    StoryGraphStore& graphs = repository_.graphs();
    StoryBlockStore& blocks = repository_.blocks();
    auto seed = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        // An existing bond graph is returned as it is, even when another template was asked for,
        // so seeding never mixes two templates.
        if (std::optional<StoryGraph> existing = co_await existingBondGraph(workId, tx)) {
            co_return std::move(*existing);
        }
        Json graphPayload = Json::object();
        graphPayload["schemaVersion"] = 1;
        graphPayload["templateId"] = bgsText(chosen.id);
        graphPayload["axis"] = bgsText(bondGraphAxisText(chosen.axis));
        graphPayload["protagonistName"] = bgsText(chosen.protagonistName);
        graphPayload["rhythmGraphId"] = rhythmGraphId;
        StoryGraphDraft draft = bgsGraphDraft(work.id, std::move(graphPayload));
        // The graph comes first because its id goes into every node and edge and, as graphRef,
        // into the source references of the blocks made for the graph.
        const StoryGraph graph = co_await graphs.createGraph(std::move(draft), &tx);
        const QString graphRef = QStringLiteral("graph:") + graph.id;

        // Two blocks are involved: the character's own, found or created by name, and a second one
        // that stands for its place in this graph. The second refers to the first through
        // "character:" in its sources.
        const StoryBlock protagonist =
            co_await findOrCreateBondCharacter(chosen.protagonistName, StoryCharacterRoleTier::lead, workId, tx);
        const Json protagonistPayload = buildBondCharacterPayloadFromBlock(protagonist, chosen.protagonistColor);
        StoryBlockDraft protagonistBlock{.workId = workId,
                                         .kind = kProtagonistType,
                                         .title = chosen.protagonistName,
                                         .summary = QStringLiteral("人物关系主角：") + chosen.protagonistName,
                                         .payload = protagonistPayload,
                                         .sourceType = QStringLiteral("template"),
                                         .sourceRefs = {graphRef, QStringLiteral("character:") + protagonist.id}};
        // Blocks are created before their nodes throughout the seed, since each node stores the id
        // of its block.
        const StoryBlock protagonistRow = co_await blocks.createBlock(std::move(protagonistBlock), &tx);
        StoryGraphNodeDraft protagonistNode{.graphId = graph.id,
                                            .blockId = protagonistRow.id,
                                            .nodeType = kProtagonistType,
                                            .title = chosen.protagonistName,
                                            .payload = protagonistPayload,
                                            .order = 0};
        // The root is needed by id below, as the start of every has_character edge.
        const StoryGraphNode root = co_await graphs.createGraphNode(std::move(protagonistNode), &tx);
        co_await graphs.createRawGraphNode(graph.id, QStringLiteral("时间轴"), &tx);

        for (size_t i = 0; i < chosen.characters.size(); ++i) {
            const BondCharacterTemplate& character = chosen.characters[i];
            // A template character becomes at least a secondary lead, the lowest tier that
            // addBondCharacterColumn accepts for a lane.
            const StoryBlock characterBlock = co_await findOrCreateBondCharacter(
                character.name, StoryCharacterRoleTier::secondaryLead, workId, tx);
            const StoryCharacterProfile profile = StoryCharacterProfile::fromBlock(
                characterBlock, decodeStoredObject(characterBlock.payloadJson));
            const Json lanePayload =
                buildBondCharacterPayload(profile, character.color, QStringLiteral("manual"), character.role);
            // The template id is kept in the block only; the node below takes the payload without
            // it.
            Json laneBlockPayload = lanePayload;
            laneBlockPayload["templateId"] = bgsText(character.id);
            const QString characterRef = QStringLiteral("character:") + characterBlock.id;
            StoryBlockDraft laneBlock{.workId = workId,
                                      .kind = kLaneType,
                                      .title = character.name,
                                      .summary = QStringLiteral("羁绊角色：") + character.name + u'（' +
                                                 character.role + u'）',
                                      .payload = std::move(laneBlockPayload),
                                      .sourceType = QStringLiteral("template"),
                                      .sourceRefs = {graphRef, characterRef}};
            const StoryBlock laneRow = co_await blocks.createBlock(std::move(laneBlock), &tx);
            // The root has order 0 and lanes count from 2, so the first two template characters
            // get 2 and 3. addBondCharacterColumn continues the same numbering.
            StoryGraphNodeDraft laneNode{.graphId = graph.id,
                                         .blockId = laneRow.id,
                                         .nodeType = kLaneType,
                                         .title = character.name,
                                         .payload = lanePayload,
                                         .order = qint64(i) + 2};
            // The lane's id has to be known before its events are built, because each event
            // payload and has_event edge names it.
            const StoryGraphNode lane = co_await graphs.createGraphNode(std::move(laneNode), &tx);
            StoryGraphEdgeDraft laneEdge{.graphId = graph.id,
                                         .fromNodeId = root.id,
                                         .toNodeId = lane.id,
                                         .edgeType = QStringLiteral("has_character"),
                                         .label = character.role};
            co_await graphs.createGraphEdge(std::move(laneEdge), &tx);

            for (size_t j = 0; j < character.events.size(); ++j) {
                const BondEventTemplate& event = character.events[j];
                // A rhythm point that matches no beat label gives an empty id. The event then
                // stores a null rhythmNodeId and gets no "rhythm_node:" reference, but it keeps
                // the rhythm point's text.
                const QString beatId = beats.value(event.rhythmPoint);
                Json eventPayload = Json::object();
                eventPayload["characterGraphNodeId"] = bgsText(lane.id);
                eventPayload["characterName"] = bgsText(character.name);
                eventPayload["characterBlockId"] = bgsText(characterBlock.id);
                eventPayload["color"] = qint64(character.color);
                eventPayload["rhythmPoint"] = bgsText(event.rhythmPoint);
                eventPayload["rhythmNodeId"] = beatId.isEmpty() ? Json(nullptr) : Json(json::toUtf8(beatId));
                eventPayload["rhythmGraphId"] = rhythmGraphId;
                eventPayload["location"] = bgsOptionalText(event.location);
                eventPayload["chapterRange"] = bgsOptionalText(event.chapterRange);
                eventPayload["templateEventId"] = bgsText(event.id);
                eventPayload["description"] = bgsText(event.description);
                QStringList refs{graphRef, QStringLiteral("graph_node:") + lane.id, characterRef};
                if (!beatId.isEmpty()) {
                    refs << QStringLiteral("rhythm_node:") + beatId;
                }
                // The block copies the payload, template event id included. It has to be filled
                // before the node draft below moves that payload away.
                StoryBlockDraft eventBlock{.workId = workId,
                                           .kind = kEventType,
                                           .title = event.title,
                                           .summary = event.description,
                                           .payload = eventPayload,
                                           .sourceType = QStringLiteral("template"),
                                           .sourceRefs = std::move(refs)};
                const StoryBlock eventRow = co_await blocks.createBlock(std::move(eventBlock), &tx);
                // The order joins the lane index and the event index: the first event of the first
                // lane gets 100, and the third event of the second lane gets 1 * 100 + 2 + 100 =
                // 202. The template event id stays out of the node.
                StoryGraphNodeDraft eventNode{.graphId = graph.id,
                                              .blockId = eventRow.id,
                                              .nodeType = kEventType,
                                              .title = event.title,
                                              .payload = bgsWithout(std::move(eventPayload), "templateEventId"),
                                              .order = qint64(i) * 100 + qint64(j) + 100};
                const StoryGraphNode eventRowNode = co_await graphs.createGraphNode(std::move(eventNode), &tx);
                StoryGraphEdgeDraft eventEdge{.graphId = graph.id,
                                              .fromNodeId = lane.id,
                                              .toNodeId = eventRowNode.id,
                                              .edgeType = QStringLiteral("has_event"),
                                              .label = QString()};
                co_await graphs.createGraphEdge(std::move(eventEdge), &tx);
            }
        }
        co_return graph;
    };
    co_return co_await db_->transaction(seed, outer);
}

QCoro::Task<StoryGraphNode> BondGraphStore::ensureBondProtagonistNode(const StoryGraphBundle& bundle,
                                                                      const StoryGraph& graph, QString workId,
                                                                      Transaction& tx) {
    // A graph that already has its protagonist gets it back unchanged, and nothing below runs. The
    // bundle must therefore be a current reading of the graph, since a stale one could hide the
    // node.
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType == kProtagonistType) {
            co_return node;
        }
    }
    const Json graphPayload = decodeStoredObject(graph.payloadJson);
    QString name = kBgsDefaultProtagonist;
    // A name of the wrong type is an error, while a blank one quietly falls back to the default.
    if (const Json* given = json::presentMember(graphPayload, "protagonistName")) {
        if (!given->is_string()) {
            throw StoryValueTypeError(QStringLiteral("protagonistName"), QStringLiteral("a text"));
        }
        const QString trimmed = text::trimmed(json::toQString(given->get<std::string>()));
        if (!trimmed.isEmpty()) {
            name = trimmed;
        }
    }
    qint64 color = kBgsProtagonistColor;
    if (const Json* given = json::presentMember(graphPayload, "protagonistColor")) {
        if (!given->is_number()) {
            throw StoryValueTypeError(QStringLiteral("protagonistColor"), QStringLiteral("a number"));
        }
        // A colour stored as a floating-point number loses its fraction, so 12.9 becomes 12.
        color = given->is_number_float() ? qint64(given->get<double>()) : given->get<qint64>();
    }
    std::optional<StoryCharacterProfile> lead;
    // Only these two generic names give way to the work's lead. A specific name in the graph's
    // payload is kept, even if the core lead is called something else.
    if (name == kBgsDefaultProtagonist || name == u"女主") {
        const std::vector<StoryCharacterProfile> core = co_await repository_.characters().listCharacterProfilesForScope(
            StoryCharacterReferenceScope::core, workId, &tx);
        const auto found = std::find_if(core.begin(), core.end(), [](const StoryCharacterProfile& profile) {
            return profile.roleTier == StoryCharacterRoleTier::lead;
        });
        // With no lead among the core characters, the generic name itself is used below.
        if (found != core.end()) {
            lead = *found;
        }
    }
    const QString displayName = lead ? lead->name : name;
    std::optional<StoryBlock> character;
    // The lead's block is fetched by id. The search by name serves as fallback when there is no
    // lead or its block is not found, so a character block is in hand either way.
    if (lead) {
        character = co_await repository_.blocks().getBlock(lead->characterBlockId, &tx);
    }
    if (!character) {
        character = co_await findOrCreateBondCharacter(displayName, StoryCharacterRoleTier::lead, workId, tx);
    }
    const Json payload = buildBondCharacterPayloadFromBlock(*character, color);
    // The same payload goes to the block and to the node, as in the seed, but the source type
    // marks this protagonist as manual. Order 0 puts it at the root's place.
    StoryBlockDraft block{.workId = workId,
                          .kind = kProtagonistType,
                          .title = displayName,
                          .summary = QStringLiteral("人物关系主角：") + displayName,
                          .payload = payload,
                          .sourceType = QStringLiteral("manual"),
                          .sourceRefs = {QStringLiteral("graph:") + graph.id,
                                         QStringLiteral("character:") + character->id}};
    const StoryBlock row = co_await repository_.blocks().createBlock(std::move(block), &tx);
    StoryGraphNodeDraft node{.graphId = graph.id,
                             .blockId = row.id,
                             .nodeType = kProtagonistType,
                             .title = displayName,
                             .payload = payload,
                             .order = 0};
    co_return co_await repository_.graphs().createGraphNode(std::move(node), &tx);
}

QCoro::Task<StoryGraphNode> BondGraphStore::addBondCharacterColumn(QString characterBlockId, QString graphId,
                                                                   QString workId, QString origin,
                                                                   Transaction* outer) {
    auto add = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        // A missing graph fails here, before the character is looked at.
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graphId, &tx);
        const std::optional<StoryCharacterProfile> profile =
            co_await repository_.characters().getCharacterProfile(characterBlockId, &tx);
        // An unknown character and one of a lower tier are refused with the same message.
        if (!profile || (profile->roleTier != StoryCharacterRoleTier::lead &&
                         profile->roleTier != StoryCharacterRoleTier::secondaryLead)) {
            throw StateError(QStringLiteral("人物关系只允许引用主角或次主角。"));
        }
        // One pass both counts the lanes, for the new sort order, and looks for a duplicate.
        qint64 lanes = 0;
        for (const StoryGraphNode& node : bundle.nodes) {
            if (node.nodeType != kLaneType) continue;
            ++lanes;
            // A duplicate is judged by the character's block id, so two different characters with
            // the same name can each have a lane.
            if (bgsMemberText(decodeStoredObject(node.payloadJson), "characterBlockId") == characterBlockId) {
                throw StateError(QStringLiteral("该角色已存在于当前人物关系图。"));
            }
        }
        // This may create a node, so it comes after the refusals above. The edge at the end needs
        // the protagonist's id.
        const StoryGraphNode protagonist =
            co_await ensureBondProtagonistNode(bundle, bundle.graph, workId, tx);
        const qint64 color =
            profile->roleTier == StoryCharacterRoleTier::lead ? kBgsLeadLaneColor : kBgsSecondaryLaneColor;
        // The role argument is left at its declared default, as no template supplies one here.
        const Json payload = buildBondCharacterPayload(*profile, color, origin);
        StoryBlockDraft block{.workId = workId,
                              .kind = kLaneType,
                              .title = profile->name,
                              .summary = QStringLiteral("羁绊角色：") + profile->name,
                              .payload = payload,
                              .sourceType = QStringLiteral("manual"),
                              .sourceRefs = {QStringLiteral("graph:") + graphId,
                                             QStringLiteral("character:") + profile->characterBlockId}};
        const StoryBlock row = co_await repository_.blocks().createBlock(std::move(block), &tx);
        // With three lanes present the new one gets order 5, following the seed's 2, 3 and 4.
        StoryGraphNodeDraft node{.graphId = graphId,
                                 .blockId = row.id,
                                 .nodeType = kLaneType,
                                 .title = profile->name,
                                 .payload = payload,
                                 .order = lanes + 2};
        const StoryGraphNode lane = co_await repository_.graphs().createGraphNode(std::move(node), &tx);
        // The edge ties the lane to the root just as in the seed. The label "core" stands where a
        // template would give the character's role.
        StoryGraphEdgeDraft edge{.graphId = graphId,
                                 .fromNodeId = protagonist.id,
                                 .toNodeId = lane.id,
                                 .edgeType = QStringLiteral("has_character"),
                                 .label = QStringLiteral("core")};
        co_await repository_.graphs().createGraphEdge(std::move(edge), &tx);
        co_return lane;
    };
    co_return co_await db_->transaction(add, outer);
}

QCoro::Task<StoryGraphNode> BondGraphStore::addBondEventNode(QString laneNodeId, QString graphId, QString workId,
                                                             QString origin, QString title, Transaction* outer) {
    auto add = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        const StoryGraph graph = co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(graphId), &tx);
        const Json graphPayload = decodeStoredObject(graph.payloadJson);
        // The lane is looked up within this graph, so an id from elsewhere is reported as not
        // found before its type is examined.
        const std::optional<StoryGraphNode> found = co_await db_->selectFirst<StoryGraphNode>(
            kBgsNodeOfGraph, sqlArgs(laneNodeId, graphId), &tx);
        if (!found) {
            throw StateError(QStringLiteral("未找到目标角色列。"));
        }
        const StoryGraphNode& lane = *found;
        if (lane.nodeType != kLaneType) {
            throw StateError(QStringLiteral("只能在羁绊角色列下新增事件。"));
        }
        const Json lanePayload = decodeStoredObject(lane.payloadJson);
        const std::vector<StoryGraphNode> laneMembers = co_await laneNodes(graphId, lane.id, tx);
        const qint64 before = qint64(laneMembers.size());
        // A lane payload without the member gives null, so the event still gets the key.
        const auto laneValue = [&](const char* key) {
            const auto member = lanePayload.find(key);
            return member != lanePayload.end() ? *member : Json(nullptr);
        };
        const auto rhythmGraph = graphPayload.find("rhythmGraphId");
        // No rhythmNodeId is written, so the next reordering of the lane treats the new event as
        // unlinked and puts it after the linked ones, until an update names a beat.
        Json payload = Json::object();
        payload["characterGraphNodeId"] = bgsText(lane.id);
        payload["characterName"] = bgsText(lane.label);
        payload["characterBlockId"] = laneValue("characterBlockId");
        payload["color"] = laneValue("color");
        payload["description"] = "";
        payload["location"] = "";
        payload["rhythmGraphId"] = rhythmGraph != graphPayload.end() ? *rhythmGraph : Json(nullptr);
        payload["origin"] = bgsText(origin);
        QStringList refs{QStringLiteral("graph:") + graphId, QStringLiteral("graph_node:") + lane.id};
        // The reference is added only for a text id; null or another type would not give a usable
        // one.
        if (const Json character = laneValue("characterBlockId"); character.is_string()) {
            refs << QStringLiteral("character:") + json::toQString(character.get<std::string>());
        }
        StoryBlockDraft block{.workId = workId,
                              .kind = kEventType,
                              .title = title,
                              .summary = QString(),
                              .payload = payload,
                              .sourceType = QStringLiteral("manual"),
                              .sourceRefs = std::move(refs)};
        const StoryBlock row = co_await repository_.blocks().createBlock(std::move(block), &tx);
        // The order comes from the lane's order and the number of nodes that name it: a lane at 3
        // with two members gives 3 * 100 + 2 + 1 = 303. The origin is kept on the block and left
        // out of the node.
        StoryGraphNodeDraft node{.graphId = graphId,
                                 .blockId = row.id,
                                 .nodeType = kEventType,
                                 .title = title,
                                 .payload = bgsWithout(payload, "origin"),
                                 .order = lane.sortOrder * 100 + before + 1};
        const StoryGraphNode event = co_await repository_.graphs().createGraphNode(std::move(node), &tx);
        // The edge mirrors the lane id already in the payload. Both are written in one
        // transaction, so neither is kept without the other.
        StoryGraphEdgeDraft edge{.graphId = graphId,
                                 .fromNodeId = lane.id,
                                 .toNodeId = event.id,
                                 .edgeType = QStringLiteral("has_event"),
                                 .label = QString()};
        co_await repository_.graphs().createGraphEdge(std::move(edge), &tx);
        co_return event;
    };
    co_return co_await db_->transaction(add, outer);
}

QCoro::Task<void> BondGraphStore::updateBondEvent(QString description, QString eventNodeId, Json patch,
                                                  QString title, Transaction* outer) {
    // A blank title is refused before any transaction is opened.
    const QString trimmedTitle = text::trimmed(title);
    if (trimmedTitle.isEmpty()) {
        throw StateError(QStringLiteral("Bond event title is required."));
    }
    const QString trimmedDescription = text::trimmed(description);
    auto update = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphNode> node =
            co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(eventNodeId), &tx);
        // A node that is missing, is no event or has no block cannot be edited here, because the
        // block's payload is the base of the merge.
        if (!node || node->nodeType != kEventType || !node->blockId) {
            throw StateError(QStringLiteral("Bond event is missing or has no canonical block."));
        }
        const std::optional<StoryBlock> block = co_await repository_.blocks().getBlock(*node->blockId, &tx);
        if (!block || block->kind != kEventType) {
            throw StateError(QStringLiteral("Canonical bond event block is missing."));
        }
        // The merge starts from the block, not from the node, and the result goes to both. Block
        // {"location":"A","color":1} with patch {"location":"B"} hands {"location":"B","color":1}
        // to each.
        Json merged = decodeStoredObject(block->payloadJson);
        // A patch that is not an object is ignored, while title and description are still saved.
        if (patch.is_object()) {
            for (auto it = patch.begin(); it != patch.end(); ++it) {
                merged[it.key()] = it.value();
            }
        }
        // Set after the patch, so the description argument wins over a "description" inside it.
        merged["description"] = bgsText(trimmedDescription);
        std::optional<QString> label(trimmedTitle);
        std::optional<Json> nodePayload(merged);
        co_await repository_.graphs().updateGraphNode(node->id, label, nodePayload, std::nullopt, &tx);
        std::optional<QString> blockTitle(trimmedTitle);
        std::optional<QString> summary(trimmedDescription);
        co_await repository_.blocks().updateBlock(block->id, merged, blockTitle, summary, std::nullopt, &tx);
        // Read from the merged payload: if the patch moves the event to another lane or beat, the
        // new lane is the one put in order.
        const QString lane = bgsMemberText(merged, "characterGraphNodeId");
        if (!lane.isEmpty()) {
            // The reordering reads the nodes again through the same transaction, so it has to
            // follow the node update to see the new beat. A payload without a text rhythmGraphId
            // lets it fall back to the graph's own.
            co_await reorderBondEventsForCharacterLane(lane, node->graphId,
                                                       json::readString(merged, "rhythmGraphId"), &tx);
        }
    };
    co_await db_->transaction(update, outer);
}

QCoro::Task<void> BondGraphStore::updateBondCharacter(QString laneNodeId, QString relationshipType,
                                                      QString currentState, QString summary,
                                                      std::optional<QString> stateSourceChapterId,
                                                      Transaction* outer) {
    // Type and state are required and checked before the transaction. The summary may be empty,
    // and so may the source chapter, which then clears the stored one.
    const QString type = text::trimmed(relationshipType);
    const QString state = text::trimmed(currentState);
    if (type.isEmpty() || state.isEmpty()) {
        throw StateError(QStringLiteral("Bond relationship type and current state are required."));
    }
    const QString trimmedSummary = text::trimmed(summary);
    const QString chapter = text::trimmed(stateSourceChapterId.value_or(QString()));
    auto update = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphNode> node =
            co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(laneNodeId), &tx);
        // The node and its block are each checked for the lane kind, so nothing is written unless
        // the pair fits together.
        if (!node || node->nodeType != kLaneType || !node->blockId) {
            throw StateError(QStringLiteral("Bond character lane is missing."));
        }
        const std::optional<StoryBlock> block = co_await repository_.blocks().getBlock(*node->blockId, &tx);
        if (!block || block->kind != kLaneType) {
            throw StateError(QStringLiteral("Canonical bond character block is missing."));
        }
        Json nodePayload = decodeStoredObject(node->payloadJson);
        Json blockPayload = decodeStoredObject(block->payloadJson);
        nodePayload["relationshipType"] = bgsText(type);
        nodePayload["currentState"] = bgsText(state);
        // The relationship has its own key here, so the character's "summary" in the payload is
        // kept. The block's summary text, however, is set to the relationship summary further
        // down.
        nodePayload["relationshipSummary"] = bgsText(trimmedSummary);
        // Clearing has to touch both objects, since the overlay below copies members but never
        // removes any.
        if (chapter.isEmpty()) {
            nodePayload.erase("stateSourceChapterId");
            blockPayload.erase("stateSourceChapterId");
        } else {
            nodePayload["stateSourceChapterId"] = bgsText(chapter);
        }
        // The node's whole payload is laid over the block's: the node wins where both have a
        // member, and members found only in the block, such as a template id, survive.
        for (auto it = nodePayload.begin(); it != nodePayload.end(); ++it) {
            blockPayload[it.key()] = it.value();
        }
        std::optional<Json> newNodePayload(nodePayload);
        co_await repository_.graphs().updateGraphNode(node->id, std::nullopt, newNodePayload, std::nullopt, &tx);
        std::optional<QString> newSummary(trimmedSummary);
        co_await repository_.blocks().updateBlock(block->id, blockPayload, std::nullopt, newSummary, std::nullopt,
                                                  &tx);
    };
    co_await db_->transaction(update, outer);
}

QCoro::Task<QHash<QString, qint64>> BondGraphStore::beatPositions(std::optional<QString> rhythmGraphId,
                                                                  Transaction& tx) {
    QHash<QString, qint64> positions;
    // Without a rhythm graph the map stays empty. Every event then counts as unplaced, and lanes
    // fall back to their existing sort order.
    if (!rhythmGraphId || rhythmGraphId->isEmpty()) {
        co_return positions;
    }
    const std::vector<StoryGraphNode> nodes = co_await db_->selectRows<StoryGraphNode>(
        QStringLiteral("WHERE graph_id = ? ORDER BY sort_order, created_at"), sqlArgs(*rhythmGraphId), &tx);
    for (const StoryGraphNode& node : nodes) {
        // The size is taken before the insertion, so the nodes are numbered 0, 1, 2 in reading
        // order. All nodes of the rhythm graph count, and gaps in their sort orders vanish.
        positions.insert(node.id, qint64(positions.size()));
    }
    co_return positions;
}

QCoro::Task<void> BondGraphStore::reorderBondEventsForCharacterLane(QString laneNodeId, QString graphId,
                                                                    std::optional<QString> rhythmGraphId,
                                                                    Transaction* outer) {
    auto reorder = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryGraph graph = co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(graphId), &tx);
        // The caller's rhythm graph takes precedence, even as an empty text, which means no beats.
        // Only an absent one makes the graph's payload decide.
        std::optional<QString> rhythm = rhythmGraphId;
        if (!rhythm) {
            const Json graphPayload = decodeStoredObject(graph.payloadJson);
            if (const Json* stored = json::presentMember(graphPayload, "rhythmGraphId"); stored && stored->is_string()) {
                rhythm = text::trimmed(json::toQString(stored->get<std::string>()));
            }
        }
        const QHash<QString, qint64> beats = co_await beatPositions(rhythm, tx);
        // A lane that is not in this graph does not stop the reordering; its order then counts as
        // 0, and its events are numbered from 1000.
        const std::optional<StoryGraphNode> lane = co_await db_->selectFirst<StoryGraphNode>(
            kBgsNodeOfGraph, sqlArgs(laneNodeId, graphId), &tx);
        const std::vector<StoryGraphNode> members = co_await laneNodes(graphId, laneNodeId, tx);
        std::vector<BgsLaneEvent> events;
        for (const StoryGraphNode& node : members) {
            // laneNodes goes by the payload alone, so nodes of other types that name the lane are
            // left out here and keep their order.
            if (node.nodeType == kEventType) {
                events.push_back(bgsLaneEvent(node, decodeStoredObject(node.payloadJson)));
            }
        }
        // The events point into members, which must stay unchanged until the orders have been
        // built.
        std::vector<StoryGraphNodeOrder> orders = bgsLaneEventOrders(events, lane ? lane->sortOrder : 0, beats);
        co_await repository_.graphs().setGraphNodeSortOrders(std::move(orders), &tx);
    };
    co_await db_->transaction(reorder, outer);
}

QCoro::Task<void> BondGraphStore::reorderBondRelation(QString laneNodeId, qint64 targetPosition, Transaction* outer) {
    auto move = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphNode> node =
            co_await db_->selectFirst<StoryGraphNode>(sql::kWhereId, sqlArgs(laneNodeId), &tx);
        if (!node || node->nodeType != kLaneType) {
            throw StateError(QStringLiteral("人物关系不存在。"));
        }
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(node->graphId, &tx);
        std::vector<StoryGraphNode> lanes;
        std::copy_if(bundle.nodes.begin(), bundle.nodes.end(), std::back_inserter(lanes),
                     [](const StoryGraphNode& each) { return each.nodeType == kLaneType; });
        // The id breaks ties, so lanes with equal sort orders always line up the same way and a
        // position means the same lane on each call.
        std::sort(lanes.begin(), lanes.end(), [](const StoryGraphNode& a, const StoryGraphNode& b) {
            return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.id < b.id;
        });
        const auto current = std::find_if(lanes.begin(), lanes.end(),
                                          [&](const StoryGraphNode& each) { return each.id == laneNodeId; });
        const qint64 from = current - lanes.begin();
        // Positions outside the list are pulled to its ends: among four lanes, 9 becomes 3 and -2
        // becomes 0.
        const qint64 to = std::clamp<qint64>(targetPosition, 0, qint64(lanes.size()) - 1);
        if (from == to) {
            co_return;
        }
        // The existing sort orders are kept as slots and dealt out again after the move. Lanes A,
        // B, C at 2, 3, 5 with C moved to the front become C at 2, A at 3 and B at 5.
        std::vector<qint64> laneOrders;
        for (const StoryGraphNode& lane : lanes) {
            laneOrders.push_back(lane.sortOrder);
        }
        StoryGraphNode moved = lanes[from];
        // The target is an index into the finished list, because the lane is taken out before it
        // is put back. Moving A from 0 to 2 in A, B, C gives B, C, A.
        lanes.erase(lanes.begin() + from);
        lanes.insert(lanes.begin() + to, std::move(moved));
        std::vector<StoryGraphNodeOrder> orders;
        for (size_t i = 0; i < lanes.size(); ++i) {
            // The copy in memory is updated too, since the event orders below are computed from it
            // and not from the stored row.
            lanes[i].sortOrder = laneOrders[i];
            orders.push_back({lanes[i].id, laneOrders[i]});
        }
        // Each event's payload read once, grouped by the lane it names.
        QHash<QString, std::vector<BgsLaneEvent>> eventsByLane;
        for (const StoryGraphNode& each : bundle.nodes) {
            if (each.nodeType != kEventType) continue;
            const std::optional<Json> payload = json::parse(each.payloadJson);
            // An event with an unreadable payload names no lane, so it keeps its present order, as
            // does one with an empty lane name.
            if (!payload) continue;
            const QString lane = bgsMemberText(*payload, "characterGraphNodeId");
            if (!lane.isEmpty()) {
                eventsByLane[lane].push_back(bgsLaneEvent(each, *payload));
            }
        }
        const Json graphPayload = decodeStoredObject(bundle.graph.payloadJson);
        const QString rhythm = bgsMemberText(graphPayload, "rhythmGraphId");
        std::optional<QString> rhythmGraphId = rhythm.isEmpty() ? std::nullopt : std::optional(rhythm);
        // The beats are read once and shared by all lanes, as they depend only on the graph's
        // rhythm.
        const QHash<QString, qint64> beats = co_await beatPositions(std::move(rhythmGraphId), tx);
        // Moving one lane can shift the order of others, and event numbers start from their lane's
        // order, so the events of every lane are renumbered.
        for (const StoryGraphNode& lane : lanes) {
            const std::vector<StoryGraphNodeOrder> laneEvents =
                bgsLaneEventOrders(eventsByLane.value(lane.id), lane.sortOrder, beats);
            orders.insert(orders.end(), laneEvents.begin(), laneEvents.end());
        }
        // Lanes and events go out in a single call, so the lane order and the numbers derived from
        // it are changed together.
        co_await repository_.graphs().setGraphNodeSortOrders(std::move(orders), &tx);
    };
    co_await db_->transaction(move, outer);
}

QCoro::Task<void> BondGraphStore::deleteBondCharacterColumn(QString nodeId, Transaction* outer) {
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryGraphNode node = co_await db_->selectSingle<StoryGraphNode>(sql::kWhereId, sqlArgs(nodeId), &tx);
        // The graph must still exist.
        const StoryGraph graph = co_await db_->selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(node.graphId), &tx);
        // The members are collected while the lane is still there. They are found through their
        // payload, so an event whose has_event edge is gone is still removed with its lane.
        const std::vector<StoryGraphNode> members = co_await laneNodes(graph.id, node.id, tx);
        for (const StoryGraphNode& each : members) {
            co_await repository_.graphs().deleteGraphNode(each.id, &tx);
        }
        // The lane goes last, after everything that names it, and one transaction covers the whole
        // column.
        co_await repository_.graphs().deleteGraphNode(node.id, &tx);
    };
    co_await db_->transaction(remove, outer);
}

QCoro::Task<std::vector<StoryBlock>> BondGraphStore::listEventBlocks(QString workId, Transaction* tx) {
    std::vector<StoryBlock> blocks = co_await db_->selectRows<StoryBlock>(
        QStringLiteral("WHERE work_id = ? AND kind = 'event'"), sqlArgs(workId), tx);
    // With no event blocks there is nothing to place, so the chapters are not read.
    if (blocks.empty()) {
        co_return blocks;
    }
    const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId, tx);
    QHash<QString, qint64> positions;
    for (const database::StoryChapter& chapter : chapters) {
        positions.insert(chapter.id, chapter.sortOrder);
    }
    const auto position = [&](const StoryBlock& block) {
        // A block without a chapter, or with one that is not in the work's list, sorts behind all
        // blocks whose chapter is known.
        return block.chapterId ? positions.value(*block.chapterId, kBgsUnplaced) : kBgsUnplaced;
    };
    // Blocks of the same chapter, and those without one, are listed by latest update first. With
    // chapters at 1 and 2, a block of chapter 1 comes before any of chapter 2, however recent the
    // latter is.
    std::stable_sort(blocks.begin(), blocks.end(), [&](const StoryBlock& a, const StoryBlock& b) {
        const qint64 left = position(a);
        const qint64 right = position(b);
        return left != right ? left < right : a.updatedAt > b.updatedAt;
    });
    co_return blocks;
}

}  // namespace quillory::story
