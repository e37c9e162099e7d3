#pragma once
// Gives an imported sample edition its ready-made analysis graphs from the
// edition's built-in seed: a rhythm tree, a world graph with rules, power
// stages, regions and factions, and a growth graph that ties the cast to
// beats of the rhythm tree. It adds only what is missing, so it runs after
// every import and every kept import; a graph of a kind that exists, whoever
// made it, is left alone, while the world graph is completed each time.
// Manifests without a built-in seed get no analysis graphs here: their graph
// configurations name design templates, which this repair does not build.
//
// Errors end the repair quietly where they happen; what was made stays and
// the next run continues from there.

#include "data/database/tables.h"
#include "features/story/domain/sample_novel_analysis_seed.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::story {

class StoryRepository;

class ModelEssayGraphRepair {
public:
    explicit ModelEssayGraphRepair(std::shared_ptr<StoryRepository> story);

    // Never throws.
    QCoro::Task<void> repair(std::optional<ModelEssayAnalysisSeed> seed, QString workId);

private:
    QCoro::Task<void> ensureAnalysisGraphs(const ModelEssayAnalysisSeed& seed, const QString& workId);
    QCoro::Task<void> createRhythmGraph(const ModelEssayAnalysisSeed& seed, const QString& workId);
    QCoro::Task<QString> createWorldGraph(const ModelEssayAnalysisSeed& seed, const QString& workId);
    QCoro::Task<void> addPowerStages(const ModelEssayAnalysisSeed& seed, const QString& worldGraphId,
                                     const QString& workId);
    QCoro::Task<void> addRegionsAndFactions(const ModelEssayAnalysisSeed& seed, const QString& worldGraphId,
                                            const QString& workId);
    QCoro::Task<void> createGrowthGraph(const ModelEssayAnalysisSeed& seed, const QString& workId);
    // A world-rule block of the sample and its node in a world graph.
    struct WorldEntry {
        QString workId;
        QString graphId;
        QString title;
        QString content;
        json::Json payload;
        qint64 order = 0;
        QStringList sourceRefs;
    };
    QCoro::Task<database::StoryGraphNode> addWorldEntry(WorldEntry entry);
    // The block takes the node's payload over its own, marked as the sample's.
    QCoro::Task<void> markImportedNodeSource(QString nodeId, std::optional<QString> blockId,
                                             json::Json nodePayload);

    std::shared_ptr<StoryRepository> story_;
};

}  // namespace quillory::story
