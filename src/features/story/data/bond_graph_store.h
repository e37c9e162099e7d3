#pragma once
// The bond (relationship) graph of a work: kind "bond", title "人物关系". A
// protagonist node ("bond_protagonist") at the root, a time-line marker
// ("bond_timeline") in seeded graphs, one lane ("bond_character") per
// character related to the protagonist, joined by "has_character" edges, and
// the events of each lane ("bond_event", "has_event" edges). Every node but
// the time line is backed by a block of its own kind; the character itself
// is a character block the node names by "characterBlockId" and the source
// reference "character:" + id.
//
// A work has one bond graph: the seed and the empty graph yield the existing
// one when there is one. Every write runs in one transaction, the caller's
// when given, and reads inside it.
//
//     BondGraphStore& bonds = repository.bonds();
//     const StoryGraph graph = co_await bonds.createEmptyBondGraph(workId);
//     const StoryGraphNode lane = co_await bonds.addBondCharacterColumn(characterId, graph.id, workId);
//     const StoryGraphNode event = co_await bonds.addBondEventNode(lane.id, graph.id, workId);

#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_graph_drafts.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>


namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;

class BondGraphStore {
public:
    static inline const QString kBondKind = QStringLiteral("bond");
    static inline const QString kLaneType = QStringLiteral("bond_character");
    static inline const QString kEventType = QStringLiteral("bond_event");
    static inline const QString kProtagonistType = QStringLiteral("bond_protagonist");

    BondGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);

    // The built-in template (the first one for none or an unknown id), its
    // events linked to the minor beats of the work's oldest rhythm tree by label.
    QCoro::Task<database::StoryGraph> createBondGraphSeed(std::optional<QString> templateId, QString workId,
                                                          database::Transaction* tx = nullptr);
    // No nodes; the first lane brings the protagonist.
    QCoro::Task<database::StoryGraph> createEmptyBondGraph(QString workId, database::Transaction* tx = nullptr);
    // The work's character of that trimmed name, promoted to the tier when it
    // stands lower (never demoted), or a new one of source type "bond_template".
    QCoro::Task<database::StoryBlock> findOrCreateBondCharacter(QString name, StoryCharacterRoleTier tier,
                                                                QString workId, database::Transaction& tx);
    // "characterName", "color", "role", "roleTier", "characterBlockId",
    // "summary", "avatarUri", "tags", "mentionCount", "origin", in this order.
    static json::Json buildBondCharacterPayload(const StoryCharacterProfile& profile, qint64 color,
                                                const QString& origin = QStringLiteral("manual"),
                                                const std::optional<QString>& role = std::nullopt);
    // Role "protagonist", origin "manual". A payload that is not JSON: StoryJsonFormatError.
    static json::Json buildBondCharacterPayloadFromBlock(const database::StoryBlock& block, qint64 color);

    // A lane for a lead or secondary lead without one in the graph, after
    // the others; makes the protagonist first when the graph has none.
    QCoro::Task<database::StoryGraphNode> addBondCharacterColumn(QString characterBlockId, QString graphId,
                                                                 QString workId,
                                                                 QString origin = QStringLiteral("manual"),
                                                                 database::Transaction* tx = nullptr);
    QCoro::Task<database::StoryGraphNode> addBondEventNode(QString laneNodeId, QString graphId, QString workId,
                                                           QString origin = QStringLiteral("manual"),
                                                           QString title = QStringLiteral("新事件"),
                                                           database::Transaction* tx = nullptr);
    // The patch merged into the block's payload, the trimmed description
    // over it; node and block take the result, then the lane is re-sorted.
    QCoro::Task<void> updateBondEvent(QString description, QString eventNodeId, json::Json patch, QString title,
                                      database::Transaction* tx = nullptr);
    // A blank or absent chapter id removes "stateSourceChapterId".
    QCoro::Task<void> updateBondCharacter(QString laneNodeId, QString relationshipType, QString currentState,
                                          QString summary, std::optional<QString> stateSourceChapterId = std::nullopt,
                                          database::Transaction* tx = nullptr);
    // To the position, clamped; the lanes keep the sort orders of their
    // places and every lane's events are re-sorted.
    QCoro::Task<void> reorderBondRelation(QString laneNodeId, qint64 targetPosition,
                                          database::Transaction* tx = nullptr);
    // Events linked to rhythm beats first, in beat order, then the others in
    // their order; numbered (lane sort order + 1) × 1000 + position. A rhythm
    // graph that no longer exists links nothing.
    QCoro::Task<void> reorderBondEventsForCharacterLane(QString laneNodeId, QString graphId,
                                                        std::optional<QString> rhythmGraphId = std::nullopt,
                                                        database::Transaction* tx = nullptr);
    // The lane with its events, their blocks, edges and targeting
    // suggestions; the character and the protagonist stay.
    QCoro::Task<void> deleteBondCharacterColumn(QString nodeId, database::Transaction* tx = nullptr);
    // The work's plot-event blocks (kind "event") by chapter order, those
    // without a chapter last; newest change first within one chapter.
    QCoro::Task<std::vector<database::StoryBlock>> listEventBlocks(QString workId,
                                                                   database::Transaction* tx = nullptr);

private:
    QCoro::Task<database::StoryGraphNode> ensureBondProtagonistNode(const StoryGraphBundle& bundle,
                                                                    const database::StoryGraph& graph,
                                                                    QString workId, database::Transaction& tx);
    QCoro::Task<std::optional<database::StoryGraph>> existingBondGraph(const QString& workId,
                                                                       database::Transaction& tx);
    // Node id to position in the rhythm graph's node order; empty for none.
    QCoro::Task<QHash<QString, qint64>> beatPositions(std::optional<QString> rhythmGraphId,
                                                      database::Transaction& tx);
    // The graph's nodes whose payload names the lane, in node order.
    QCoro::Task<std::vector<database::StoryGraphNode>> laneNodes(const QString& graphId, const QString& laneNodeId,
                                                                 database::Transaction& tx);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
};

}  // namespace quillory::story
