#pragma once
// Gives an imported sample edition its ready-made analysis graphs from the
// edition's built-in seed: a rhythm tree, a world graph with rules, power
// stages, regions and factions, and a growth graph that ties the cast to
// beats of the rhythm tree. It adds only what is missing, so it runs after
// every import and every kept import; a graph of a kind that exists, whoever
// made it, is left alone, while the world graph is completed each time.
// A manifest without a built-in seed gets the design templates its graph
// configurations name instead, in this order: the rhythm tree, the power
// ladder and the factions (both into the world graph), the world graph (in
// the system language), and the bond graph only once a rhythm tree exists.
// A kind the work already has is skipped; so is the world graph when the
// power or faction seed has just made it.
//
// Errors end the repair quietly where they happen; what was made stays and
// the next run continues from there.

#include "data/database/tables.h"
#include "features/story/domain/sample_novel_analysis_seed.h"
#include "features/story/domain/sample_novel_manifest.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::story {

class StoryRepository;

class ModelEssayGraphRepair {
public:
    // systemLanguage: the language code of the world graph's rules; the
    // system locale's when absent.
    explicit ModelEssayGraphRepair(std::shared_ptr<StoryRepository> story,
                                   std::optional<QString> systemLanguage = std::nullopt);

    // The seed wins over the graph configurations. Never throws.
    QCoro::Task<void> repair(std::optional<ModelEssayAnalysisSeed> seed,
                             std::optional<ModelEssayGraphs> graphs, QString workId);

private:
    QCoro::Task<void> seedTemplateGraphs(const ModelEssayGraphs& graphs, const QString& workId);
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
    std::optional<QString> systemLanguage_;
};

}  // namespace quillory::story
