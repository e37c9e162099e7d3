// The relationship workspace over a bond graph of 40 lanes and 500 events:
// the outline read from the rows as every build does (`FromBundle`); the
// workspace made, shown at 1280 x 800, laid out, fitted and painted once
// (`FirstBuildToPaint`); the map painted again, at the fit and at scale 1
// (`RepaintMap/0`, `/1`); a selection moved between two cards, which repaints
// their outlines and rebuilds no card (`SelectionChange`, counter
// `cardsMade` stays 0); and, with single expansion on, a lane expanded on
// the map, which collapses the open one, lays the map out again and settles
// the view (`ExpandUnderSingleExpansion`).

#include "bench_support.h"

#include "features/story/application/bond_relationship_outline.h"
#include "features/story/presentation/bond_map_pane.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QCoreApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

constexpr int kBondBenchLanes = 40;
constexpr int kBondBenchEvents = 500;

story::StoryGraphBundle bondBenchBundle() {
    story::StoryGraphBundle bundle;
    bundle.graph.id = QStringLiteral("bond");
    bundle.graph.workId = QStringLiteral("work");
    bundle.graph.kind = QStringLiteral("bond");
    bundle.graph.title = QStringLiteral("人物关系");
    const auto add = [&bundle](const QString& id, const char* type, int order, const QString& label,
                               const QString& payload) {
        database::StoryGraphNode node;
        node.id = id;
        node.graphId = bundle.graph.id;
        node.nodeType = QString::fromLatin1(type);
        node.label = label;
        node.sortOrder = order;
        node.payloadJson = payload;
        bundle.nodes.push_back(std::move(node));
    };
    add(QStringLiteral("hero"), "bond_protagonist", 0, QStringLiteral("林远"), QStringLiteral(R"({"summary":"少年剑客"})"));
    for (int lane = 0; lane < kBondBenchLanes; ++lane) {
        add(QStringLiteral("lane-%1").arg(lane), "bond_character", lane + 1, QStringLiteral("人物%1").arg(lane),
            QStringLiteral(R"({"relationshipType":"师徒","currentState":"信任","relationshipSummary":"相识于山门，渐生信任。","color":4283215696})"));
    }
    for (int event = 0; event < kBondBenchEvents; ++event) {
        add(QStringLiteral("event-%1").arg(event), "bond_event", event, QStringLiteral("事件%1").arg(event),
            QStringLiteral(R"({"characterGraphNodeId":"lane-%1","description":"雨夜里的一场争执。","chapterRange":"%2-%3"})")
                .arg(event % kBondBenchLanes)
                .arg(event + 1)
                .arg(event + 2));
    }
    return bundle;
}

void BM_FromBundle(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const story::StoryGraphBundle bundle = bondBenchBundle();
    for (auto _ : state) {
        story::BondRelationshipOutline outline =
            story::BondRelationshipOutline::fromBundle(bundle, QStringLiteral("作品"), std::nullopt);
        benchmark::DoNotOptimize(outline);
    }
}
BENCHMARK(BM_FromBundle)->Unit(benchmark::kMillisecond);

// The zero-delay steps after a build: the loads, the restart of the canvas and its fit.
void settle() {
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
}

story::BondRelationshipWorkspaceInputs inputsOf(const story::StoryGraphBundle& bundle) {
    story::BondRelationshipWorkspaceInputs inputs;
    inputs.bundle = bundle;
    inputs.fallbackTitle = QStringLiteral("作品");
    inputs.onNodeSelected = [](const story::BondOutlineNode&) {};
    return inputs;
}

std::unique_ptr<story::BondRelationshipWorkspace> shownWorkspace(const story::StoryGraphBundle& bundle) {
    auto workspace = std::make_unique<story::BondRelationshipWorkspace>(inputsOf(bundle));
    workspace->resize(1280, 800);
    workspace->map()->canvas()->setMoveDuration(0);
    workspace->show();
    settle();
    return workspace;
}

void BM_FirstBuildToPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    bench::widgetApplication();
    const story::StoryGraphBundle bundle = bondBenchBundle();
    int cards = 0;
    for (auto _ : state) {
        std::unique_ptr<story::BondRelationshipWorkspace> workspace = shownWorkspace(bundle);
        benchmark::DoNotOptimize(workspace->grab());
        cards = workspace->map()->canvas()->graph()->nodeCount();
        state.PauseTiming();
        workspace.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_FirstBuildToPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintMap(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    bench::widgetApplication();
    const std::unique_ptr<story::BondRelationshipWorkspace> workspace = shownWorkspace(bondBenchBundle());
    tree_canvas::TreeCanvasView& canvas = *workspace->map()->canvas();
    if (state.range(0) == 1) canvas.setViewportMatrix(QTransform::fromTranslate(-200, -200));
    for (auto _ : state) {
        const QPixmap painted = canvas.viewport()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["scale"] = canvas.scale();
}
BENCHMARK(BM_RepaintMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SelectionChange(benchmark::State& state) {
    state.counters["target_time_ms"] = 40;
    bench::widgetApplication();
    const std::unique_ptr<story::BondRelationshipWorkspace> workspace = shownWorkspace(bondBenchBundle());
    const int made = workspace->map()->cardsMade();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        workspace->selectNode(flip ? QStringLiteral("lane-3") : QStringLiteral("event-120"));
        QCoreApplication::processEvents();
    }
    state.counters["cardsMade"] = double(workspace->map()->cardsMade() - made);
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);

void BM_ExpandUnderSingleExpansion(benchmark::State& state) {
    bench::widgetApplication();
    const std::unique_ptr<story::BondRelationshipWorkspace> workspace = shownWorkspace(bondBenchBundle());
    story::BondMapPane& map = *workspace->map();
    // Lane 0 open alone: every toggle below expands a lane and closes the other.
    map.toggleCollapse(QStringLiteral("lane-0"));
    map.toggleCollapse(QStringLiteral("lane-0"));
    settle();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        map.toggleCollapse(flip ? QStringLiteral("lane-1") : QStringLiteral("lane-0"));
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(map.canvas()->graph()->nodeCount());
}
BENCHMARK(BM_ExpandUnderSingleExpansion)->Unit(benchmark::kMillisecond);

}  // namespace
