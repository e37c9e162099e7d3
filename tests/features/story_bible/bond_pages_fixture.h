#pragma once
// A work with a bond graph for the lane and event page tests: two lanes
// (Lin and Mo) over a real temporary database, and readers of the rows.

#include "foreshadowing_board_fixture.h"

#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"

namespace board_test {

struct BondWork : BoardWork {
    BondWork() {
        graphId = run(repository->bonds().createEmptyBondGraph(workId)).id;
        lane = addLane(QStringLiteral("林晚"));
        otherLane = addLane(QStringLiteral("莫言"));
    }

    QString addLane(const QString& name) {
        story::StoryCharacterDraft draft{.name = name, .roleTier = story::StoryCharacterRoleTier::secondaryLead};
        const QString characterId = run(repository->characters().saveCharacter(std::move(draft), workId)).id;
        return run(repository->bonds().addBondCharacterColumn(characterId, graphId, workId)).id;
    }
    QString addEvent(const QString& laneId, const QString& title, json::Json patch = json::Json::object(),
                     const QString& description = QString()) {
        const QString id = run(repository->bonds().addBondEventNode(laneId, graphId, workId)).id;
        run(repository->bonds().updateBondEvent(description, id, std::move(patch), title));
        return id;
    }
    std::optional<database::StoryGraphNode> node(const QString& id) {
        for (database::StoryGraphNode& each : run(repository->graphs().getGraphBundle(graphId)).nodes) {
            if (each.id == id) return each;
        }
        return std::nullopt;
    }
    json::Json payloadOf(const QString& id) { return *json::parse(node(id)->payloadJson); }
    // The ids of the bond events whose payload names the lane, in node order.
    QStringList eventIds(const QString& laneId) {
        QStringList ids;
        for (const database::StoryGraphNode& each : run(repository->graphs().getGraphBundle(graphId)).nodes) {
            if (each.nodeType != u"bond_event") continue;
            const std::optional<json::Json> payload = json::parse(each.payloadJson);
            if (payload && payload->is_object() && payload->value("characterGraphNodeId", "") == json::toUtf8(laneId)) {
                ids << each.id;
            }
        }
        return ids;
    }

    QString graphId;
    QString lane;
    QString otherLane;
};

}  // namespace board_test
