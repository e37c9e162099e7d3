/*
 * Seeds a built-in template's regions and factions into a work's world graph, and adds or deletes
 * regions and factions in a faction graph. Seeding writes world entries and links each new faction
 * to its region by a separate call. The manual additions ask placementIn for template and
 * position, then write a story block, a graph node that points at it and, for a faction, an edge
 * from its region. Deleting a region follows those edges, so both sides depend on the same edge
 * type. The multi-step edits are lambdas run inside a database transaction, which is handed on to
 * the calls they make.
 */
#include "features/story/data/faction_graph_store.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/domain/faction_graph_templates.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quillory::story {
namespace {

using database::StoryGraph;
using database::StoryGraphNode;
using database::Transaction;
using json::Json;

// Written by addFactionFaction and looked for by deleteFactionRegion. The value is stored with the
// edges, so changing it would leave the factions of existing regions unrecognised when their
// region is deleted.
const QString kFgsContains = QStringLiteral("contains");

// Stamps the template's ids into a payload that is about to be stored. A null template adds no
// keys at all, so a graph without a known template gives payloads without "templateId" rather than
// with an empty one. Regions pass false for withOrganization and factions pass true, which matches
// what the seed writes for each.
void fgsAddTemplateIds(Json& payload, const FactionGraphTemplate* graphTemplate, bool withOrganization) {
    if (graphTemplate == nullptr) {
        return;
    }
    payload["templateId"] = json::toUtf8(graphTemplate->templateId);
    if (withOrganization) {
        payload["organizationTemplateId"] = json::toUtf8(graphTemplate->organization.organizationTemplateId);
    }
}

}  // namespace

// The repository is held by reference and asked for its other stores on each call, so it must
// outlive this store.
FactionGraphStore::FactionGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository)
    : db_(std::move(db)), repository_(repository) {}

// Can be repeated for the same work: names already in the world graph are not created again, so a
// second run with the same template fills in just what is absent. The lambda captures the
// parameters by reference, which works because this coroutine's frame stays alive while it awaits
// the transaction.
QCoro::Task<StoryGraph> FactionGraphStore::createFactionGraphSeed(QString templateId, QString workId,
                                                                  Transaction* outer) {
    const FactionGraphTemplate& chosen = findFactionTemplateOrDefault(templateId);
    WorldGraphStore& worlds = repository_.worlds();
    auto seed = [&](Transaction& tx) -> QCoro::Task<StoryGraph> {
        StoryGraph world = co_await worlds.ensureAiWorldGraph(workId, &tx);
        const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(world.id, &tx);
        // Maps a trimmed region name to its node id, because factions need the id to link to and
        // not just the knowledge that the region exists. If two stored regions share a trimmed
        // name, the later one in the listing replaces the earlier.
        QHash<QString, QString> regions;
        for (const StoryGraphNode& node : WorldGraphStore::entriesOf(bundle, WorldEntryCategory::region)) {
            regions.insert(text::trimmed(node.label), node.id);
        }
        // Names are gathered over the whole world graph, not per region, so a faction counts as
        // present whichever region it belongs to.
        QSet<QString> factions;
        for (const StoryGraphNode& node : WorldGraphStore::entriesOf(bundle, WorldEntryCategory::faction)) {
            factions.insert(text::trimmed(node.label));
        }
        // Regions and factions are numbered by separate counters, read once from the bundle and
        // then raised in memory for each entry created. With a region counter of 5 and template
        // regions A, B and C of which A exists, B gets 5 and C gets 6; a reused region takes no
        // number.
        qint64 regionOrder = WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::region);
        qint64 factionOrder = WorldGraphStore::nextWorldSortOrder(bundle, WorldEntryCategory::faction);
        const QString graphRef = QStringLiteral("graph:") + world.id;
        for (const FactionRegionSeed& region : chosen.regions) {
            // value() gives an empty string for an unknown name, and that is the signal to create
            // the region. A reused region keeps its stored description and payload; just its id is
            // taken from it.
            QString regionId = regions.value(text::trimmed(region.name));
            if (regionId.isEmpty()) {
                Json payload = Json::object();
                payload["category"] = "region";
                payload["enabled"] = true;
                payload["content"] = json::toUtf8(region.description);
                payload["summary"] = json::toUtf8(region.description);
                payload["templateId"] = json::toUtf8(chosen.templateId);
                payload["sourceType"] = "system";
                WorldEntryDraft entry{.workId = workId,
                                      .chapterId = std::nullopt,
                                      .graphId = world.id,
                                      .title = region.name,
                                      .content = region.description,
                                      .payload = std::move(payload),
                                      .sourceType = QStringLiteral("template"),
                                      .sourceRefs = {graphRef},
                                      .sortOrder = regionOrder++};
                const StoryGraphNode created = co_await worlds.createWorldEntry(std::move(entry), tx);
                regionId = created.id;
                // Recorded at once, so a later template region with the same trimmed name reuses
                // this node instead of creating a second one.
                regions.insert(text::trimmed(region.name), regionId);
            }
            for (const FactionSeed& faction : region.factions) {
                const QString name = text::trimmed(faction.name);
                // A faction that is already present is left wholly alone: its payload is not
                // refreshed and its region link is not moved, even when the template lists it
                // under a different region.
                if (factions.contains(name)) {
                    continue;
                }
                factions.insert(name);
                Json payload = Json::object();
                payload["category"] = "faction";
                payload["enabled"] = true;
                payload["content"] = json::toUtf8(faction.description);
                payload["summary"] = json::toUtf8(faction.description);
                payload["influence"] = faction.influence;
                payload["alignment"] = json::toUtf8(factionAlignmentStorageValue(faction.alignment));
                // A seeded faction starts with no members, so the ids, the names and the count
                // must all say so together.
                payload["characterIds"] = Json::array();
                payload["characterNames"] = Json::array();
                payload["characterCount"] = 0;
                payload["templateId"] = json::toUtf8(chosen.templateId);
                payload["organizationTemplateId"] = json::toUtf8(chosen.organization.organizationTemplateId);
                payload["sourceType"] = "system";
                WorldEntryDraft entry{.workId = workId,
                                      .chapterId = std::nullopt,
                                      .graphId = world.id,
                                      .title = faction.name,
                                      .content = faction.description,
                                      .payload = std::move(payload),
                                      .sourceType = QStringLiteral("template"),
                                      .sourceRefs = {graphRef, QStringLiteral("graph_node:") + regionId},
                                      .sortOrder = factionOrder++};
                const StoryGraphNode created = co_await worlds.createWorldEntry(std::move(entry), tx);
                std::optional<QString> regionNode(regionId);
                // The link needs the id of the new node, so it can be set just after the entry is
                // created. It runs in the same transaction, so a failure here does not leave a
                // faction stored without its region.
                co_await repository_.graphs().setWorldFactionRegion(created.id, world.id, regionNode, &tx);
            }
        }
        // Comes after the loops so that the new entries are already written in this transaction
        // when it runs. It is also reached when no entry had to be created.
        co_await worlds.syncFirstMirroredGraph(WorldConstraintKind::faction, workId, tx);
        // This is the graph as it was obtained at the start of the transaction; it is not read
        // again after the entries were added.
        co_return world;
    };
    co_return co_await db_->transaction(seed, outer);
}

// The first "faction_book" node settles the answer. If its "templateId" is absent, not a string or
// empty, the result is null, and later nodes of that type are not consulted. Callers must
// therefore expect null, as fgsAddTemplateIds does.
QCoro::Task<const FactionGraphTemplate*> FactionGraphStore::resolveFactionTemplateForGraph(QString graphId,
                                                                                          Transaction* tx) {
    const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(std::move(graphId), tx);
    for (const StoryGraphNode& node : bundle.nodes) {
        if (node.nodeType != QStringLiteral("faction_book")) {
            continue;
        }
        const Json payload = decodeStoredObject(node.payloadJson);
        const auto found = payload.find("templateId");
        if (found == payload.end() || !found->is_string() || found->get<std::string>().empty()) {
            co_return nullptr;
        }
        co_return findFactionTemplate(json::toQString(found->get<std::string>()));
    }
    co_return nullptr;
}

// Both reads use the caller's transaction, so the position is worked out from the same state the
// new node is then written into. Sort orders 3 and 7 give 8; an empty graph gives 1, because the
// search starts from 0. The maximum runs over nodes of every type, so regions and factions share
// one sequence here, unlike in the seed.
QCoro::Task<FactionGraphStore::Placement> FactionGraphStore::placementIn(const QString& graphId, Transaction& tx) {
    Placement placement;
    placement.graphTemplate = co_await resolveFactionTemplateForGraph(graphId, &tx);
    const StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(graphId, &tx);
    qint64 last = 0;
    for (const StoryGraphNode& node : bundle.nodes) {
        last = std::max(last, node.sortOrder);
    }
    placement.sortOrder = last + 1;
    co_return placement;
}

QCoro::Task<StoryGraphNode> FactionGraphStore::addFactionRegion(QString graphId, QString regionName,
                                                                QString description, QString workId,
                                                                Transaction* outer) {
    // The placement, the block and the node belong to one transaction: a failure while creating
    // the node also takes back the block, which would otherwise remain without a node.
    auto add = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        const Placement placement = co_await placementIn(graphId, tx);
        Json blockPayload = Json::object();
        blockPayload["sourceType"] = "manual";
        fgsAddTemplateIds(blockPayload, placement.graphTemplate, false);
        StoryBlockDraft block{.workId = workId,
                              .chapterId = std::nullopt,
                              .kind = QStringLiteral("faction_region"),
                              .title = regionName,
                              .summary = description,
                              .payload = std::move(blockPayload),
                              .sourceType = QStringLiteral("manual"),
                              .sourceRefs = {QStringLiteral("graph:") + graphId},
                              .sourceHash = std::nullopt};
        // The block has to exist first, because the node draft below stores its id as the link
        // between the two.
        const database::StoryBlock created = co_await repository_.blocks().createBlock(std::move(block), &tx);
        Json nodePayload = Json::object();
        nodePayload["title"] = json::toUtf8(description);
        fgsAddTemplateIds(nodePayload, placement.graphTemplate, false);
        StoryGraphNodeDraft node{.graphId = graphId,
                                 .blockId = created.id,
                                 .nodeType = QStringLiteral("faction_region"),
                                 .title = regionName,
                                 .payload = std::move(nodePayload),
                                 .order = placement.sortOrder};
        co_return co_await repository_.graphs().createGraphNode(std::move(node), &tx);
    };
    co_return co_await db_->transaction(add, outer);
}

QCoro::Task<StoryGraphNode> FactionGraphStore::addFactionFaction(QString alignment, QString graphId, qint64 influence,
                                                                 QString factionName, QString regionNodeId,
                                                                 QString description, QString workId,
                                                                 Transaction* outer) {
    // Works in the order block, node, edge, since each step needs an id from the one before: the
    // node refers to the block, and the edge to the node. The template ids, influence, alignment
    // and empty member list go into both payloads, so a change to one of these fields has to be
    // made in both places.
    auto add = [&](Transaction& tx) -> QCoro::Task<StoryGraphNode> {
        const Placement placement = co_await placementIn(graphId, tx);
        Json blockPayload = Json::object();
        blockPayload["influence"] = influence;
        blockPayload["alignment"] = json::toUtf8(alignment);
        blockPayload["characterIds"] = Json::array();
        blockPayload["sourceType"] = "manual";
        fgsAddTemplateIds(blockPayload, placement.graphTemplate, true);
        StoryBlockDraft block{.workId = workId,
                              .chapterId = std::nullopt,
                              .kind = QStringLiteral("faction_faction"),
                              .title = factionName,
                              .summary = description,
                              .payload = std::move(blockPayload),
                              .sourceType = QStringLiteral("manual"),
                              .sourceRefs = {QStringLiteral("graph:") + graphId,
                                             QStringLiteral("graph_node:") + regionNodeId},
                              .sourceHash = std::nullopt};
        const database::StoryBlock created = co_await repository_.blocks().createBlock(std::move(block), &tx);
        Json nodePayload = Json::object();
        nodePayload["title"] = json::toUtf8(description);
        nodePayload["influence"] = influence;
        nodePayload["alignment"] = json::toUtf8(alignment);
        nodePayload["characterIds"] = Json::array();
        fgsAddTemplateIds(nodePayload, placement.graphTemplate, true);
        StoryGraphNodeDraft node{.graphId = graphId,
                                 .blockId = created.id,
                                 .nodeType = QStringLiteral("faction_faction"),
                                 .title = factionName,
                                 .payload = std::move(nodePayload),
                                 .order = placement.sortOrder};
        StoryGraphNode faction = co_await repository_.graphs().createGraphNode(std::move(node), &tx);
        // Membership in the region is recorded by this edge, running from region to faction. The
        // direction matters: deleteFactionRegion looks for the region at the "from" end, so a
        // reversed edge would leave the faction behind when its region is deleted.
        StoryGraphEdgeDraft edge{.graphId = graphId,
                                 .fromNodeId = regionNodeId,
                                 .toNodeId = faction.id,
                                 .edgeType = kFgsContains,
                                 .label = QString(),
                                 .payload = Json::object()};
        co_await repository_.graphs().createGraphEdge(std::move(edge), &tx);
        co_return faction;
    };
    co_return co_await db_->transaction(add, outer);
}

// Goes one level deep: nodes that the region contains directly are deleted, and their own
// "contains" edges are not followed. Edges of other types do not cause their target to be deleted.
QCoro::Task<void> FactionGraphStore::deleteFactionRegion(QString regionNodeId, Transaction* outer) {
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryGraphBundle> bundle =
            co_await repository_.graphs().loadGraphBundleForNode(regionNodeId, &tx);
        if (!bundle) {
            co_return;
        }
        // The ids are collected before the first deletion. A node reached by two "contains" edges
        // is listed once, so it is not deleted a second time after it has gone.
        QStringList contained;
        for (const database::StoryGraphEdge& edge : bundle->edges) {
            if (edge.edgeType == kFgsContains && edge.fromNodeId == regionNodeId && !contained.contains(edge.toNodeId)) {
                contained << edge.toNodeId;
            }
        }
        for (const QString& nodeId : contained) {
            co_await repository_.graphs().deleteGraphNode(nodeId, &tx);
        }
        co_await repository_.graphs().deleteGraphNode(regionNodeId, &tx);
    };
    co_await db_->transaction(remove, outer);
}

// One call does all the work, so no transaction is opened here; tx is passed on as given, null
// included.
QCoro::Task<void> FactionGraphStore::deleteFactionFaction(QString factionNodeId, Transaction* tx) {
    co_await repository_.graphs().deleteGraphNode(std::move(factionNodeId), tx);
}

}  // namespace quillory::story
