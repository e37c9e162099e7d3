// The graph health check over the real database: a work of 2,000 chapters
// with the 300-node rhythm tree of bench_rhythm_work.h, 200 character
// profiles, a bond graph of 300 nodes (the protagonist, 29 lanes, 270
// events on the beats) and a world graph of 500 entries, each with its
// block. One `run` reads the work, the chapters, the profiles and each
// graph's bundle and blocks and builds every section (RunOnLargeWork). The
// database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/application/story_graph_health_check.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::bench;
using quillory::test::run;

namespace {

constexpr int kProfiles = 200;
constexpr int kLanes = 29;
constexpr int kEventsPerLane = 270 / kLanes + 1;
constexpr int kBondNodes = 300;
constexpr int kWorldEntries = 500;

struct HealthWork {
    RrbWork work{QStringLiteral("graph-health-bench")};
    std::vector<database::StoryBlocksCompanion> blocks;
    std::vector<database::StoryGraphNodesCompanion> nodes;
    std::vector<database::StoryGraphEdgesCompanion> edges;

    HealthWork() {
        for (int i = 0; i < kProfiles; ++i) {
            json::Json payload = json::Json::object();
            payload["roleTier"] = i < 5 ? "lead" : i < 40 ? "secondary_lead" : "supporting";
            payload["summary"] = json::toUtf8(QStringLiteral("Person %1 of the book").arg(i));
            blocks.push_back({.id = QStringLiteral("ch%1").arg(i), .workId = kRrbWork, .kind = QStringLiteral("character"),
                              .title = QStringLiteral("Person %1").arg(i), .payloadJson = json::dumpCompactText(payload),
                              .createdAt = 2000 + i, .updatedAt = 2000});
        }
        graph(QStringLiteral("bond"), QStringLiteral("bond"));
        node(QStringLiteral("bond"), QStringLiteral("hero"), QStringLiteral("bond_protagonist"), QStringLiteral("{}"), 0);
        int made = 1;
        for (int lane = 0; lane < kLanes && made < kBondNodes; ++lane) {
            const QString laneId = QStringLiteral("lane%1").arg(lane);
            node(QStringLiteral("bond"), laneId, QStringLiteral("bond_character"),
                 QStringLiteral(R"({"characterBlockId":"ch%1","roleTier":"secondary_lead"})").arg(lane), ++made);
            edge(QStringLiteral("bond"), QStringLiteral("hero"), laneId, QStringLiteral("has_character"));
            for (int e = 0; e < kEventsPerLane && made < kBondNodes; ++e) {
                const int stage = (lane + e) % kRrbStages;
                const QString beat = QStringLiteral("n-%1b%2").arg(rrbStageId(stage)).arg(e % rrbBeatsOf(stage));
                const QString event = QStringLiteral("%1e%2").arg(laneId).arg(e);
                node(QStringLiteral("bond"), event, QStringLiteral("bond_event"),
                     QStringLiteral(R"({"characterGraphNodeId":"%1","rhythmNodeId":"%2","rhythmGraphId":"g",)"
                                    R"("description":"A turn between them"})")
                         .arg(laneId, beat),
                     ++made);
                edge(QStringLiteral("bond"), laneId, event, QStringLiteral("has_event"));
            }
        }
        graph(QStringLiteral("world"), QStringLiteral("world"));
        for (int i = 0; i < kWorldEntries; ++i) {
            const QString id = QStringLiteral("rule%1").arg(i);
            json::Json payload = json::Json::object();
            payload["category"] = i % 5 == 0 ? "faction" : i % 5 == 1 ? "region" : "rule";
            payload["content"] = json::toUtf8(QStringLiteral("What entry %1 says of the world").arg(i));
            blocks.push_back({.id = id, .workId = kRrbWork, .kind = QStringLiteral("world_rule"),
                              .title = QStringLiteral("Entry %1").arg(i), .payloadJson = json::dumpCompactText(payload),
                              .createdAt = 3000 + i, .updatedAt = 3000});
            nodes.push_back({.id = QStringLiteral("n-") + id, .graphId = QStringLiteral("world"), .blockId = id,
                             .nodeType = QStringLiteral("world_rule"), .label = QStringLiteral("Entry %1").arg(i),
                             .payloadJson = QStringLiteral("{}"), .sortOrder = i, .createdAt = 3000 + i,
                             .updatedAt = 3000});
        }
        run(work.db->insertAll(std::move(blocks)));
        run(work.db->insertAll(std::move(nodes)));
        run(work.db->insertAll(std::move(edges)));
    }

    void graph(const QString& id, const QString& kind) {
        run(work.db->insert(database::StoryGraphsCompanion{.id = id, .workId = kRrbWork, .kind = kind, .title = kind,
                                                           .createdAt = 1500, .updatedAt = 1500}));
    }
    void node(const QString& graphId, const QString& id, const QString& type, const QString& payload, int order) {
        nodes.push_back({.id = id, .graphId = graphId, .nodeType = type, .label = id, .payloadJson = payload,
                         .sortOrder = order, .createdAt = 1500 + order, .updatedAt = 1500});
    }
    void edge(const QString& graphId, const QString& from, const QString& to, const QString& type) {
        edges.push_back({.id = QStringLiteral("e-") + to, .graphId = graphId, .fromNodeId = from, .toNodeId = to,
                         .edgeType = type, .createdAt = 1500, .updatedAt = 1500});
    }
};

void RunOnLargeWork(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    static HealthWork health;
    const auto repository = std::shared_ptr<story::StoryRepository>(&health.work.repository, [](auto*) {});
    story::StoryGraphHealthCheck check(repository);
    for (auto _ : state) {
        const story::GraphHealthReport report = run(check.run(kRrbWork));
        benchmark::DoNotOptimize(report.sections.size());
    }
}
BENCHMARK(RunOnLargeWork)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 30); });

}  // namespace
