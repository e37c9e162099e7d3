/*
 * Builds graphs, entries and plain nodes through the repository's stores and reads them back for
 * assertions. The creating helpers return ids, which the reading helpers take to fetch the node,
 * its payload, its block or the whole bundle. Calls go through run, so a test can use each result
 * on its next line.
 */
#pragma once
// Shared helpers of the world, faction and power graph tests: a suggestion
// workspace with a seeded world graph and quick world entries.

#include "features/story/data/story_json_column.h"
#include "suggestion_fixture.h"

#include "features/story/data/story_graph_store.h"
#include "features/story/data/world_graph_store.h"

namespace quillory::story::worldtest {

using quillory::test::run;
using story::test::kWork;

struct WorldSpace : story::test::SuggestionSpace {
    WorldGraphStore& worlds() { return repository.worlds(); }

    // The struct does not seed a world by itself; a test calls this first and passes the returned
    // graph id to the helpers below.
    QString seedWorld(const QString& language = QStringLiteral("zh")) {
        return run(worlds().createWorldGraphSeed(kWork, language)).id;
    }
    // An entry of the category at the sort order, with extra payload keys.
    QString entry(const QString& graphId, const QString& category, const QString& title, qint64 order,
                  json::Json extra = json::Json::object()) {
        json::Json payload = json::Json::object();
        payload["category"] = category.toStdString();
        payload["enabled"] = true;
        payload["content"] = "text";
        // Extra keys are copied last and so replace the defaults: passing enabled as false
        // overrides the true set above. An extra content key changes only the payload, not the
        // draft's own content field.
        for (auto it = extra.begin(); it != extra.end(); ++it) payload[it.key()] = it.value();
        WorldEntryDraft draft{.workId = kWork,
                              .graphId = graphId,
                              .title = title,
                              .content = QStringLiteral("text"),
                              .payload = std::move(payload),
                              .sourceType = QStringLiteral("manual"),
                              .sortOrder = order};
        // Creating an entry needs a transaction, so one is opened just for this call. The lambda
        // captures the draft by reference, which works because run yields the result before the
        // draft goes out of scope.
        return run(db->transaction([&](database::Transaction& tx) { return worlds().createWorldEntry(draft, tx); })).id;
    }
    // Takes the region before the faction, the reverse of the store call, so the arguments swap
    // places here.
    void link(const QString& graphId, const QString& region, const QString& faction) {
        run(repository.graphs().setWorldFactionRegion(faction, graphId, region));
    }
    StoryGraphBundle bundle(const QString& graphId) { return run(repository.graphs().getGraphBundle(graphId)); }
    database::StoryGraphNode node(const QString& nodeId) {
        return run(db->selectSingle<database::StoryGraphNode>(QStringLiteral("WHERE id = ?"), database::sqlArgs(nodeId)));
    }
    json::Json nodePayload(const QString& nodeId) { return decodeStoredObject(node(nodeId).payloadJson); }
    // Works only for a node that has a block id and whose block is found, since both results are
    // dereferenced directly.
    database::StoryBlock blockOf(const QString& nodeId) { return *run(repository.blocks().getBlock(*node(nodeId).blockId)); }
    // The bundle's world entries of the category as "label:sortOrder", in bundle order.
    QStringList entries(const QString& graphId, WorldEntryCategory category) {
        QStringList listed;
        for (const database::StoryGraphNode& entryNode : WorldGraphStore::entriesOf(bundle(graphId), category)) {
            // An entry labelled "A" at order 3 is listed as "A:3", so one list comparison checks
            // labels, sort orders and sequence together.
            listed << entryNode.label + u':' + QString::number(entryNode.sortOrder);
        }
        return listed;
    }
    QString graphOfKind(const QString& kind, const QString& title) {
        return run(repository.graphs().createManualGraph(kind, title, kWork)).id;
    }
    // Creates a node of any type without the category, enabled flag and content that entry puts in
    // the payload.
    QString rawNode(const QString& graphId, const QString& type, const QString& label, qint64 order = 0) {
        StoryGraphNodeDraft draft{.graphId = graphId, .nodeType = type, .title = label, .order = order};
        return run(repository.graphs().createGraphNode(std::move(draft))).id;
    }
};

}  // namespace quillory::story::worldtest
