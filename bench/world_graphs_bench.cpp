// World, faction and power graphs through the real database, each in a fresh
// work, timed by hand around the one call:
// - the "maritime-institutions" faction seed into a world graph of 200 rules
//   (`FactionSeedInto200`);
// - the default power seed into a fresh world graph (`PowerSeed`);
// - "power_stage_create" among 100 growth entries, 101 renumbered
//   (`PowerStageAmong100`);
// - `assignCharactersToPowerStage` of 50 of 500 formal characters (`Assign50Of500`);
// - `moveWorldEntryToIndex` of the last of 200 rules to the front (`MoveAmong200`).

#include "bench_fresh_space.h"
#include "bench_support.h"
#include "temporary_story_repository.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/world_graph_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::story;
using quillory::test::run;
using json::Json;

namespace {

// Times single graph operations, with the preparation kept apart from the measured call. Each
// benchmark gives `timeInFreshSpace` two functions: the first fills a `World` and returns what the
// call needs, the second receives that value and returns the task to be timed. The work id can be
// one constant because no two measurements share a work. Rows are written straight to the tables,
// past the stores, so their ids, labels and payloads must fit together by hand.
const QString kWorkId = QStringLiteral("w");

// `db` and `repository` are references into `temporary`, which must therefore be declared before
// them and stay in place. The constructor creates the work first, then the world graph for it, and
// keeps the graph's id because `entries` attaches its nodes to that graph.
struct World {
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("world_graphs_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    StoryRepository& repository = temporary.repository;
    QString graphId;

    World() {
        quillory::bench::application();
        StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        graphId = run(repository.worlds().createWorldGraphSeed(kWorkId, QStringLiteral("zh"))).id;
    }

    // Entries of the category at sort orders 1.., the n-th with power value n.
    std::vector<QString> entries(const QString& category, int count) {
        // An entry is a block and a graph node that points to it. The returned ids are those of
        // the nodes: two "growth" entries give n-growth1 and n-growth2, over blocks growth1 and
        // growth2. Ids come from category and number alone, so a second call with the same
        // category in one world would repeat them.
        std::vector<database::StoryBlocksCompanion> blocks;
        std::vector<database::StoryGraphNodesCompanion> nodes;
        std::vector<QString> ids;
        for (int i = 1; i <= count; ++i) {
            const QString id = category + QString::number(i);
            // Block and node carry the same payload; for the fiftieth growth entry it holds the
            // category growth and the power value 50.
            const QString payload = QStringLiteral(R"({"category":"%1","enabled":true,"powerValue":%2})").arg(category).arg(i);
            blocks.push_back({.id = id, .workId = kWorkId, .kind = QStringLiteral("world_rule"),
                              .title = QStringLiteral("条目%1").arg(i), .summary = QStringLiteral("设定"),
                              .payloadJson = payload, .sourceType = QStringLiteral("manual"), .createdAt = 1000,
                              .updatedAt = 1000});
            nodes.push_back({.id = QStringLiteral("n-") + id, .graphId = graphId, .blockId = id,
                             .nodeType = QStringLiteral("world_rule"), .label = QStringLiteral("条目%1").arg(i),
                             .payloadJson = payload, .sortOrder = i, .createdAt = 1000, .updatedAt = 1000});
            ids.push_back(QStringLiteral("n-") + id);
        }
        // Blocks are stored first, since the nodes refer to them by id.
        run(db->insertAll(std::move(blocks)));
        run(db->insertAll(std::move(nodes)));
        return ids;
    }
};

void BM_FactionSeedInto200(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    // The 199 rules are added to the graph that the constructor seeded. Their ids are not needed
    // by the call, so the second function ignores them.
    bench::timeInFreshSpace<World>(state, [](World& world) { return world.entries(QStringLiteral("rule"), 199); },
             [](World& world, const std::vector<QString>&) {
                 return world.repository.factions().createFactionGraphSeed(QStringLiteral("maritime-institutions"), kWorkId);
             });
}
BENCHMARK(BM_FactionSeedInto200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PowerSeed(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    // There is nothing to prepare; the 0 only gives the second function a value to receive.
    bench::timeInFreshSpace<World>(state, [](World&) { return 0; },
             [](World& world, int) { return world.repository.powers().createPowerGraphSeed(QString(), kWorkId); });
}
BENCHMARK(BM_PowerSeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PowerStageAmong100(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::timeInFreshSpace<World>(
        state,
        [](World& world) {
            // The suggestion below names its neighbour by title, so "条目50" has to match a title
            // made here. It falls in the middle of the hundred entries.
            world.entries(QStringLiteral("growth"), 100);
            Json payload = Json::parse(R"({"mode":"power_stage_create","name":"新境界","summary":"新的阶段","belowName":"条目50"})");
            StorySuggestionDraft draft{.workId = kWorkId, .kind = QStringLiteral("ai_bookAnalysis"),
                                       .targetType = QStringLiteral("block"), .payload = payload};
            const QString id = run(world.repository.suggestions().createSuggestion(std::move(draft))).id;
            // Creating and accepting the suggestion belong to the preparation; only applying it is
            // timed.
            run(world.repository.suggestions().acceptSuggestion(id));
            return id;
        },
        [](World& world, const QString& id) { return world.repository.suggestions().applySuggestion(id); });
}
BENCHMARK(BM_PowerStageAmong100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Assign50Of500(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    bench::timeInFreshSpace<World>(
        state,
        [](World& world) {
            std::vector<database::StoryBlocksCompanion> blocks;
            QStringList chosen;
            for (int i = 0; i < 500; ++i) {
                const QString id = QStringLiteral("ch%1").arg(i);
                blocks.push_back({.id = id, .workId = kWorkId, .kind = QStringLiteral("character"),
                                  .title = QStringLiteral("角色%1").arg(i), .summary = QStringLiteral("配角"),
                                  .payloadJson = QStringLiteral(R"({"roleTier":"supporting"})"),
                                  .sourceType = QStringLiteral("manual"), .createdAt = 1000, .updatedAt = 1000});
                // Every tenth character is chosen, ch0, ch10 and so on to ch490, which makes 50.
                if (i % 10 == 0) chosen << id;
            }
            run(world.db->insertAll(std::move(blocks)));
            // The stage is passed as a node id, n-growth1, but the characters as block ids. The
            // name "条目1" given in the call below is the title of this same entry.
            return std::make_pair(world.entries(QStringLiteral("growth"), 1).front(), chosen);
        },
        [](World& world, const std::pair<QString, QStringList>& prepared) {
            return world.repository.powers().assignCharactersToPowerStage(QStringLiteral("条目1"), prepared.first,
                                                                          prepared.second, kWorkId);
        });
}
BENCHMARK(BM_Assign50Of500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveAmong200(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    // The last id is n-rule199, the entry with the highest sort order of those added, so moving it
    // to index 0 takes it past all the other added rules. The lambda returns a copy, which
    // outlives the temporary list.
    bench::timeInFreshSpace<World>(state, [](World& world) { return world.entries(QStringLiteral("rule"), 199).back(); },
             [](World& world, const QString& last) { return world.repository.worlds().moveWorldEntryToIndex(last, 0); });
}
BENCHMARK(BM_MoveAmong200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
