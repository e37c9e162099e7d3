// The world tree of a world graph of 500 entries: 100 organisations in 30
// regions (some in two), every other category filled, built afresh from the
// rows as the workspace does on every build (`TreeBuild`), with the data
// signature that decides whether the map is laid out again (`Signature`).
// Then the workspace's map over the same rows at 1280 x 800: new rows whose
// shape changed, laid out afresh and fitted (`RelayoutWithFit`); new rows
// where only an entry's text changed, the cards rebuilt in place
// (`RebuildAfterTextChange`); the map painted again at its fit, at scale
// 0.24 and at scale 1 (`RepaintMap/0`, `/24`, `/100`); a region collapsed or expanded with its settle
// (`CollapseWithSettle`); one move of a running drag (`DragUpdate`).

#include "bench_support.h"

#include "data/database/tables.h"
#include "features/story_bible/application/world_tree.h"
#include "features/story_bible/presentation/world_map_pane.h"
#include "features/story_bible/presentation/world_settings_workspace.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include <QCoreApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Measures the world tree and its map over one fixed set of rows made in memory, without a
// database. The tree and signature benchmarks call the plain functions on those rows; the others
// show a whole workspace, let its first layout finish and then time one kind of change. Where new
// rows are delivered, two versions take turns, so that each delivery differs from the one before.
// The widget application must exist before a workspace is built, and queued work counts only once
// the event loop has been pumped.
constexpr int kWorldBenchRegions = 30;
constexpr int kWorldBenchFactions = 100;
constexpr int kWorldBenchEntries = 500;

// The rows come out the same on every call. Nodes stand in the order regions, factions, other
// entries, and callers rely on this when they change the last node.
story_bible::WorldTreeRows worldBenchRows() {
    story_bible::WorldTreeRows rows;
    // The order restarts at 0 for each group, so labels repeat between groups, as with region-3
    // and faction-3. The prefix keeps the ids distinct.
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
        // Faction i belongs to region i % 30, so regions 0 to 9 hold four factions this way and
        // the others three.
        database::StoryGraphEdge edge;
        edge.graphId = QStringLiteral("world");
        edge.edgeType = QStringLiteral("contains");
        edge.fromNodeId = QStringLiteral("region-%1").arg(i % kWorldBenchRegions);
        edge.toNodeId = id;
        edge.id = edge.fromNodeId + u'>' + id;
        rows.edges.push_back(edge);
        // Ten factions get a second region, the next one round: faction-90 lies in region-0 and
        // region-1. The same edge object is changed and stored again, which is why the first was
        // copied into the list, not moved. The id holds both ends, so the two edges stay distinct.
        if (i % 10 == 0) {
            edge.fromNodeId = QStringLiteral("region-%1").arg((i + 1) % kWorldBenchRegions);
            edge.id = edge.fromNodeId + u'>' + id;
            rows.edges.push_back(edge);
        }
    }
    const char* others[] = {"rule", "item", "technique", "growth"};
    // The total includes regions and factions, which leaves 500 - 30 - 100 = 370 entries. Dealt
    // out in turn, they give 93 rules, 93 items, 92 techniques and 92 growth entries.
    const int rest = kWorldBenchEntries - kWorldBenchRegions - kWorldBenchFactions;
    for (int i = 0; i < rest; ++i) add(QStringLiteral("entry-%1").arg(i), others[i % 4], i);
    return rows;
}

story_bible::WorldTreeTitles worldBenchTitles() {
    // The titles are matched by position: the root, the group of unassigned entries, then the six
    // categories.
    return {QStringLiteral("世界设定"), QStringLiteral("未归属"),
            {QStringLiteral("基础规则"), QStringLiteral("地域"), QStringLiteral("物品"), QStringLiteral("功法"),
             QStringLiteral("成长体系"), QStringLiteral("组织与门派")}};
}

void BM_TreeBuild(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const story_bible::WorldTreeRows rows = worldBenchRows();
    const story_bible::WorldTreeTitles titles = worldBenchTitles();
    for (auto _ : state) {
        // The tree is created and destroyed inside the loop, so freeing its nodes is part of the
        // measured time.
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

// The zero-delay steps after a build: the restart of the canvas and its fit.
void settle() {
    // A zero-delay step may start another that is left for the next call, so one pass over the
    // events may not be enough.
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// The size and the zero move duration are set before the window is shown, so the first layout
// already meets them, and the constructor settles it before a benchmark starts its clock.
// `inputsOf` copies the rows, which leaves the caller's version intact for the next delivery.
struct ShownWorkspace {
    explicit ShownWorkspace(const story_bible::WorldTreeRows& rows) : workspace(inputsOf(rows)) {
        workspace.resize(1280, 800);
        workspace.map()->canvas()->setMoveDuration(0);
        workspace.show();
        settle();
    }
    static story_bible::WorldSettingsWorkspaceInputs inputsOf(const story_bible::WorldTreeRows& rows) {
        story_bible::WorldSettingsWorkspaceInputs inputs;
        inputs.nodes = rows.nodes;
        inputs.edges = rows.edges;
        return inputs;
    }
    story_bible::WorldSettingsWorkspace workspace;
};

// Goes from the card's scene rectangle through the canvas to global coordinates, the form in which
// the drag calls below are given their positions. The id must belong to a card on the graph.
QPointF cardCentre(story_bible::WorldSettingsWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    return canvas->canvasLocalToGlobal(canvas->sceneToCanvasLocal(canvas->graph()->node(id)->rect().center()));
}

void BM_RelayoutWithFit(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    const story_bible::WorldTreeRows rows = worldBenchRows();
    story_bible::WorldTreeRows renamed = rows;
    renamed.nodes.back().label += QStringLiteral("·");
    ShownWorkspace shown(rows);
    bool flip = false;
    for (auto _ : state) {
        // The workspace starts with the plain rows, so the first round delivers the renamed ones
        // and the second goes back. Sending the same rows twice would leave no change to measure.
        flip = !flip;
        shown.workspace.setInputs(ShownWorkspace::inputsOf(flip ? renamed : rows));
        settle();
    }
    state.counters["cards"] = double(shown.workspace.map()->canvas()->graph()->nodeCount());
    state.counters["generation"] = double(shown.workspace.map()->canvas()->generation());
}
BENCHMARK(BM_RelayoutWithFit)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterTextChange(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    const story_bible::WorldTreeRows rows = worldBenchRows();
    story_bible::WorldTreeRows edited = rows;
    edited.nodes.back().payloadJson = QStringLiteral(R"({"category":"growth","content":"改过的设定"})");
    ShownWorkspace shown(rows);
    // Read after the first layout has settled, so the counter holds only what the loop added: 1
    // before and 4 after would give 3.
    const int generation = shown.workspace.map()->canvas()->generation();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        shown.workspace.setInputs(ShownWorkspace::inputsOf(flip ? edited : rows));
        QCoreApplication::processEvents();
    }
    state.counters["relayouts"] = double(shown.workspace.map()->canvas()->generation() - generation);
}
BENCHMARK(BM_RebuildAfterTextChange)->Unit(benchmark::kMillisecond);

// The map painted again: at its fit (0), and at a scale of the argument in hundredths.
void BM_RepaintMap(benchmark::State& state) {
    bench::widgetApplication();
    ShownWorkspace shown(worldBenchRows());
    tree_canvas::TreeCanvasView& canvas = *shown.workspace.map()->canvas();
    // An argument of 24 gives a scale of 0.24 with no translation; 0 leaves the matrix that the
    // fit produced.
    if (state.range(0) > 0) canvas.setViewportMatrix(QTransform::fromScale(state.range(0) / 100.0, state.range(0) / 100.0));
    for (auto _ : state) {
        // Grabbing paints at once into a pixmap, whereas a requested update would wait in the
        // event queue and could be merged with others.
        const QPixmap painted = canvas.viewport()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["scale"] = canvas.scale();
}
BENCHMARK(BM_RepaintMap)->Arg(0)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CollapseWithSettle(benchmark::State& state) {
    state.counters["target_time_ms"] = 16;
    bench::widgetApplication();
    ShownWorkspace shown(worldBenchRows());
    for (auto _ : state) {
        // Each round undoes the one before, so the mean covers collapsing and expanding alike, and
        // the card count at the end depends on whether the number of rounds was even. Region 7
        // holds factions 7, 37, 67 and 97.
        shown.workspace.map()->toggleCollapse(QStringLiteral("region-7"));
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(shown.workspace.map()->canvas()->graph()->nodeCount());
}
BENCHMARK(BM_CollapseWithSettle)->Unit(benchmark::kMillisecond);

void BM_DragUpdate(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    bench::widgetApplication();
    ShownWorkspace shown(worldBenchRows());
    story_bible::WorldSettingsWorkspace& workspace = shown.workspace;
    // The rules: the largest sibling list on the map.
    const QString dragged = QStringLiteral("entry-0");
    // Multiples of 4 are rules, so both targets are siblings of the dragged entry-0, one near the
    // start of the list and one near its end. Changing the order of categories in the rows would
    // break this choice. The positions are read before the drag begins.
    const QPointF first = cardCentre(workspace, QStringLiteral("entry-4"));
    const QPointF last = cardCentre(workspace, QStringLiteral("entry-360"));
    workspace.map()->startNodeDrag(dragged, cardCentre(workspace, dragged));
    tree_canvas::TreeDragReorderController* drag = workspace.map()->dragController();
    // An error set before the loop keeps its body from running.
    if (!drag->isDragging()) state.SkipWithError("the drag did not start");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Jumping between the two ends gives each update a new position to work out.
        drag->update(flip ? first : last);
        benchmark::DoNotOptimize(drag->session());
    }
    drag->end();
}
BENCHMARK(BM_DragUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
