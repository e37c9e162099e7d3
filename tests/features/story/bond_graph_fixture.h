/*
 * Builds bond graphs through the real stores and reads them back as short strings that a test can
 * compare in one line. The ids fix the order of setup: a character and a graph come first, then a
 * lane made from both, then events on that lane.
 */
#pragma once
// Shared helpers of the bond graph tests: a suggestion workspace with
// characters, bond graphs, lanes and events, and readers of their rows.

#include "features/story/data/story_json_column.h"
#include "world_graph_fixture.h"

#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"

namespace quillory::story::bondtest {

using quillory::test::run;
using story::test::kWork;

struct BondSpace : worldtest::WorldSpace {
    BondGraphStore& bonds() { return repository.bonds(); }

    // Secondary lead is the default because a lane takes a lead or secondary lead and refuses a
    // supporting character.
    QString character(const QString& name, StoryCharacterRoleTier tier = StoryCharacterRoleTier::secondaryLead) {
        StoryCharacterDraft draft{.name = name, .roleTier = tier};
        return run(repository.characters().saveCharacter(std::move(draft), kWork)).id;
    }
    StoryCharacterProfile profile(const QString& characterId) {
        return *run(repository.characters().getCharacterProfile(characterId));
    }
    // Gives back the work's existing bond graph if there is one.
    QString emptyGraph() { return run(bonds().createEmptyBondGraph(kWork)).id; }
    QString lane(const QString& characterId, const QString& graphId) {
        return run(bonds().addBondCharacterColumn(characterId, graphId, kWork)).id;
    }
    QString event(const QString& laneId, const QString& graphId, const QString& title = QStringLiteral("新事件")) {
        return run(bonds().addBondEventNode(laneId, graphId, kWork, QStringLiteral("manual"), title)).id;
    }
    // The graph's nodes of the type as "label:sortOrder", in bundle order.
    QStringList nodesOf(const QString& graphId, const QString& type) {
        QStringList listed;
        for (const database::StoryGraphNode& each : bundle(graphId).nodes) {
            if (each.nodeType == type) listed << each.label + u':' + QString::number(each.sortOrder);
        }
        return listed;
    }
    QStringList idsOf(const QString& graphId, const QString& type) {
        QStringList listed;
        for (const database::StoryGraphNode& each : bundle(graphId).nodes) {
            if (each.nodeType == type) listed << each.id;
        }
        return listed;
    }
    // Reads the block behind the node; the node's own payload is stored separately and can hold
    // other keys.
    json::Json blockPayload(const QString& nodeId) { return decodeStoredObject(blockOf(nodeId).payloadJson); }
    int bondGraphCount() {
        int count = 0;
        for (const database::StoryGraph& graph : run(repository.graphs().listGraphs(kWork))) {
            count += graph.kind == u"bond" ? 1 : 0;
        }
        return count;
    }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        // Table and condition are pasted into the SQL as text, so a condition quotes its own
        // values; the default 1 is true for each row and counts the whole table.
        const database::SqlResult result =
            run(db->select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)));
        return std::get<qint64>(result.rows.front().front());
    }
};

}  // namespace quillory::story::bondtest
