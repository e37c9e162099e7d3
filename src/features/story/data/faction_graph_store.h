#pragma once
// Regions and factions: the seed of a built-in faction template into the
// world graph, and the edits of a faction graph's regions and factions. Every
// call runs in one transaction, the caller's when given.
//
//     FactionGraphStore& factions = repository.factions();
//     co_await factions.createFactionGraphSeed(QStringLiteral("immortal_sect"), workId);
//     const database::StoryGraphNode region = co_await factions.addFactionRegion(graphId, name, text, workId);

#include "features/story/data/story_graph_drafts.h"

#include <QCoroTask>

#include <memory>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;
struct FactionGraphTemplate;

class FactionGraphStore {
public:
    FactionGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);

    // The template (the first one for an unknown id) into the work's world
    // graph: regions found by trimmed name are reused, factions already there
    // by trimmed name are skipped. Then the constraint entry of the work's
    // first faction graph, when it has one. Yields the world graph.
    QCoro::Task<database::StoryGraph> createFactionGraphSeed(QString templateId, QString workId,
                                                             database::Transaction* tx = nullptr);
    // After the graph's highest sort order (at least 0).
    QCoro::Task<database::StoryGraphNode> addFactionRegion(QString graphId, QString regionName, QString description,
                                                           QString workId, database::Transaction* tx = nullptr);
    // Stores the alignment and influence as given, joined to the region.
    QCoro::Task<database::StoryGraphNode> addFactionFaction(QString alignment, QString graphId, qint64 influence,
                                                            QString factionName, QString regionNodeId,
                                                            QString description, QString workId,
                                                            database::Transaction* tx = nullptr);
    // The region with every node it contains; nothing for a missing node.
    QCoro::Task<void> deleteFactionRegion(QString regionNodeId, database::Transaction* tx = nullptr);
    QCoro::Task<void> deleteFactionFaction(QString factionNodeId, database::Transaction* tx = nullptr);
    // The template named by the graph's first "faction_book" node, if any.
    QCoro::Task<const FactionGraphTemplate*> resolveFactionTemplateForGraph(QString graphId,
                                                                           database::Transaction* tx = nullptr);

private:
    // The template and the sort order after the graph's highest.
    struct Placement {
        const FactionGraphTemplate* graphTemplate = nullptr;
        qint64 sortOrder = 1;
    };
    QCoro::Task<Placement> placementIn(const QString& graphId, database::Transaction& tx);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
};

}  // namespace quillory::story
