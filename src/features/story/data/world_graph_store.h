#pragma once
// The world graph of a work: its seed, the world entries (a "world_rule"
// block with its "world_rule" node), their per-category order, their edits,
// the special-category switches, and the constraint entries that mirror a
// faction or power graph. Every write runs in one transaction, the caller's
// when given, and reads what it acts on inside it.
//
//     WorldGraphStore& world = repository.worlds();
//     const database::StoryGraph graph = co_await world.createWorldGraphSeed(workId, QStringLiteral("en"));
//     co_await world.moveWorldEntryToIndex(nodeId, 0);

#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/world_entry_category.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;

// One world entry as it is written: its block and its node share the payload.
struct WorldEntryDraft {
    QString workId;
    std::optional<QString> chapterId;
    QString graphId;
    QString title;
    QString content;
    json::Json payload = json::Json::object();
    QString sourceType;
    QStringList sourceRefs;
    qint64 sortOrder = 0;
};

// The two mirrored graph kinds and what their constraint entries say.
enum class WorldConstraintKind { faction, power };

class WorldGraphStore {
public:
    WorldGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);

    // A new world graph with the rule templates of the language (the given
    // code, else the system locale's). Looks for no existing world graph. A
    // missing work: database::RowNotFoundError, nothing written.
    QCoro::Task<database::StoryGraph> createWorldGraphSeed(QString workId,
                                                           std::optional<QString> languageCode = std::nullopt,
                                                           database::Transaction* tx = nullptr);
    // The work's first world graph, when it has one.
    QCoro::Task<std::optional<database::StoryGraph>> findWorldGraph(QString workId,
                                                                    database::Transaction* tx = nullptr);
    // The first world graph, else a new seed in the system language.
    QCoro::Task<database::StoryGraph> ensureAiWorldGraph(QString workId, database::Transaction* tx = nullptr);
    // The switch of the work's first world graph; false without one.
    QCoro::Task<bool> isWorldCategoryEnabled(QString switchKey, QString workId, database::Transaction* tx = nullptr);

    QCoro::Task<database::StoryGraphNode> createWorldEntry(WorldEntryDraft draft, database::Transaction& tx);
    // An entry from a suggestion: source type "ai", the suggestion's chapter
    // and id recorded; extraPayload's keys replace equal ones.
    QCoro::Task<database::StoryGraphNode> createAiWorldEntry(WorldEntryCategory category, QString content,
                                                             QString graphId, qint64 sortOrder,
                                                             const database::StorySuggestion& suggestion,
                                                             QString title, database::Transaction& tx,
                                                             json::Json extraPayload = json::Json::object());
    // Checks the text first; then rewrites block and node.
    QCoro::Task<void> updateWorldEntry(QString content, QString nodeId, json::Json payload, QString title,
                                       database::Transaction* tx = nullptr);
    // Moves the entry among its category (for factions, its region) and
    // hands the group's sort orders out again in the new order.
    QCoro::Task<void> moveWorldEntryToIndex(QString nodeId, qint64 targetIndex, database::Transaction* tx = nullptr);

    // Creates or updates the one constraint entry of the kind for the
    // mirrored graph; nothing without world graph or mirrored graph.
    QCoro::Task<void> syncWorldFactionConstraint(QString factionGraphId, QString workId,
                                                 database::Transaction* tx = nullptr);
    QCoro::Task<void> syncWorldPowerConstraint(QString powerGraphId, QString workId,
                                               database::Transaction* tx = nullptr);
    // The sync for the work's first graph of the kind; nothing without one.
    QCoro::Task<void> syncFirstMirroredGraph(WorldConstraintKind kind, QString workId, database::Transaction& tx);

    static WorldEntryCategory worldCategoryOf(const database::StoryGraphNode& node);
    // 1 + the largest sort order of the category's entries; 0 without one.
    static qint64 nextWorldSortOrder(const StoryGraphBundle& bundle, WorldEntryCategory category);
    // The from-node of the first "contains" edge ending at the node.
    static std::optional<QString> regionOf(const StoryGraphBundle& bundle, const QString& nodeId);
    // The bundle's world entries of the category, in bundle order.
    static std::vector<database::StoryGraphNode> entriesOf(const StoryGraphBundle& bundle,
                                                           WorldEntryCategory category);

private:
    QCoro::Task<void> syncConstraint(WorldConstraintKind kind, QString mirroredGraphId, QString workId,
                                     database::Transaction* outer);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
};

}  // namespace quillory::story
