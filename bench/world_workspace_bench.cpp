// The world tree of a world graph of 500 entries: 100 organisations in 30
// regions (some in two), every other category filled, built afresh from the
// rows as the workspace does on every build (`TreeBuild`), with the data
// signature that decides whether the map is laid out again (`Signature`).

#include "data/database/tables.h"
#include "features/story_bible/application/world_tree.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

constexpr int kWorldBenchRegions = 30;
constexpr int kWorldBenchFactions = 100;
constexpr int kWorldBenchEntries = 500;

story_bible::WorldTreeRows worldBenchRows() {
    story_bible::WorldTreeRows rows;
    const auto add = [&rows](const QString& id, const char* category, int order) {
        database::StoryGraphNode node;
        node.id = id;
        node.graphId = QStringLiteral("world");
        node.nodeType = QStringLiteral("world_rule");
        node.label = QStringLiteral("设定%1").arg(order);
        node.sortOrder = order;
        node.payloadJson = QStringLiteral(R"({"category":"%1","enabled":true,"content":"第%2条设定：山门、灵脉与旧约。","summary":"旧约","sourceType":"user"})")
                               .arg(QString::fromLatin1(category))
                               .arg(order);
        rows.nodes.push_back(std::move(node));
    };
    for (int i = 0; i < kWorldBenchRegions; ++i) add(QStringLiteral("region-%1").arg(i), "region", i);
    for (int i = 0; i < kWorldBenchFactions; ++i) {
        const QString id = QStringLiteral("faction-%1").arg(i);
        add(id, "faction", i);
        database::StoryGraphEdge edge;
        edge.graphId = QStringLiteral("world");
        edge.edgeType = QStringLiteral("contains");
        edge.fromNodeId = QStringLiteral("region-%1").arg(i % kWorldBenchRegions);
        edge.toNodeId = id;
        edge.id = edge.fromNodeId + u'>' + id;
        rows.edges.push_back(edge);
        if (i % 10 == 0) {
            edge.fromNodeId = QStringLiteral("region-%1").arg((i + 1) % kWorldBenchRegions);
            edge.id = edge.fromNodeId + u'>' + id;
            rows.edges.push_back(edge);
        }
    }
    const char* others[] = {"rule", "item", "technique", "growth"};
    const int rest = kWorldBenchEntries - kWorldBenchRegions - kWorldBenchFactions;
    for (int i = 0; i < rest; ++i) add(QStringLiteral("entry-%1").arg(i), others[i % 4], i);
    return rows;
}

story_bible::WorldTreeTitles worldBenchTitles() {
    return {QStringLiteral("世界设定"), QStringLiteral("未归属"),
            {QStringLiteral("基础规则"), QStringLiteral("地域"), QStringLiteral("物品"), QStringLiteral("功法"),
             QStringLiteral("成长体系"), QStringLiteral("组织与门派")}};
}

void BM_TreeBuild(benchmark::State& state) {
    const story_bible::WorldTreeRows rows = worldBenchRows();
    const story_bible::WorldTreeTitles titles = worldBenchTitles();
    for (auto _ : state) {
        story_bible::WorldOutlineNode root = story_bible::buildWorldOutline(rows, titles);
        benchmark::DoNotOptimize(root);
        benchmark::DoNotOptimize(story_bible::worldTotalEntryCount(rows));
    }
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

void BM_Signature(benchmark::State& state) {
    const story_bible::WorldTreeRows rows = worldBenchRows();
    for (auto _ : state) benchmark::DoNotOptimize(story_bible::worldSignatureOf(rows));
}
BENCHMARK(BM_Signature)->Unit(benchmark::kMillisecond);

}  // namespace
