#pragma once
// Power ladders: the seed of a built-in ladder into the world graph as growth
// entries, and the characters standing on a power stage with each stage's
// count and names. Every call runs in one transaction, the caller's when given.
//
//     PowerGraphStore& powers = repository.powers();
//     co_await powers.createPowerGraphSeed(QStringLiteral("xiuxian-classic"), workId);
//     co_await powers.assignCharactersToPowerStage(name, stageNodeId, characterIds, workId);

#include "features/story/data/story_character_profile.h"
#include "data/database/tables.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

class StoryRepository;

class PowerGraphStore {
public:
    PowerGraphStore(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository);

    // The ladder (the first one for an unknown id) into the work's world
    // graph, skipping stages already there by trimmed name; then the
    // constraint entry of the work's first power graph, when it has one.
    // Yields the world graph.
    QCoro::Task<database::StoryGraph> createPowerGraphSeed(QString templateId, QString workId,
                                                           database::Transaction* tx = nullptr);
    // Puts the selected formal characters on the stage and takes the others
    // off it; then the counts of every stage touched.
    QCoro::Task<void> assignCharactersToPowerStage(QString stageName, QString stageNodeId, QStringList characterIds,
                                                   QString workId, database::Transaction* tx = nullptr);
    // Each existing stage's "characterCount" and "characterNames", on its
    // node and its block; missing stages are skipped.
    QCoro::Task<void> syncPowerStageCharacterCounts(QSet<QString> stageNodeIds, QString workId,
                                                    database::Transaction* tx = nullptr);
    // The formal characters on the stage, in list order.
    QCoro::Task<std::vector<StoryCharacterProfile>> listCharacterProfilesForPowerStage(
        QString stageNodeId, QString workId, database::Transaction* tx = nullptr);

private:
    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
};

}  // namespace quillory::story
