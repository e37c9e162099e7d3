// World entries added on the design graph page over the real database: the
// generated work (2,000 chapters, 300 characters, 40 bond lanes, 500 bond
// events) whose world graph holds 500 entries, 100 organisations in 30
// regions, shown at 1280 x 800. From the entry form's submit of a new
// organisation in a region until its block, node and region edge are written,
// the rows are read again and the map's next frame has been painted
// (`WorldEntryAddToRepaint`, p50 and p95; `cpu_ms` the event loop's share),
// the page and the form settled first; `relayout_ms` until the map laid out
// afresh for the new shape, after that frame, has been painted too. The
// database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_design_graph_work.h"
#include "bench_percentiles.h"
#include "data/database/app_database.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "features/story_bible/presentation/world_map_pane.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "task_runner.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

using namespace quillory;
using quillory::bench::openPanel;
using quillory::bench::settle;
using quillory::bench::waitFor;
using quillory::test::run;

namespace {

constexpr int kRegions = 30;
constexpr int kFactions = 100;
constexpr int kEntries = 500;

struct WorldEditingBench {
    bench::DesignGraphWork work{QStringLiteral("graph-world-editing")};
    QString graphId = work.graphId(QStringLiteral("world"));
    QString regionId;

    WorldEditingBench() { fillWorld(); }

    // Regions, organisations each in a region, and entries of the other categories.
    void fillWorld() {
        story::StoryRepository& stories = work.temporary.repository;
        auto fill = [&](database::Transaction& tx) -> QCoro::Task<void> {
            static const std::array<const char*, 4> others{"rule", "item", "technique", "growth"};
            QStringList regions;
            for (int i = 0; i < kEntries; ++i) {
                const char* category = i < kRegions ? "region" : i < kRegions + kFactions ? "faction" : others[i % 4];
                json::Json payload = json::Json::object();
                payload["category"] = category;
                payload["enabled"] = true;
                payload["content"] = "潮水退去时露出沉船。";
                payload["summary"] = "潮水退去时露出沉船。";
                payload["sourceType"] = "user";
                const story::WorldEntryDraft draft{.workId = work.work.workId,
                                                   .graphId = graphId,
                                                   .title = QStringLiteral("设定条目%1").arg(i + 1),
                                                   .content = QStringLiteral("潮水退去时露出沉船。"),
                                                   .payload = std::move(payload),
                                                   .sourceType = QStringLiteral("manual"),
                                                   .sortOrder = i + 1};
                const database::StoryGraphNode node = co_await stories.worlds().createWorldEntry(draft, tx);
                if (i < kRegions) {
                    regions << node.id;
                } else if (i < kRegions + kFactions) {
                    story::StoryGraphEdgeDraft edge{.graphId = graphId,
                                                    .fromNodeId = regions.at(i % kRegions),
                                                    .toNodeId = node.id,
                                                    .edgeType = QStringLiteral("contains")};
                    co_await stories.graphs().createGraphEdge(std::move(edge), &tx);
                }
            }
            regionId = regions.front();
        };
        run(stories.database().transaction(fill));
    }
};

WorldEditingBench& bench() {
    static WorldEditingBench* made = new WorldEditingBench;
    return *made;
}

void WorldEntryAddToRepaint(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 50;
    WorldEditingBench& world = bench();
    library::LibraryGraphDetailBody body(world.work.bodyInputs(world.graphId));
    body.resize(1280, 800);
    body.show();
    if (!waitFor([&body] { return body.worldView() != nullptr; }, 30'000)) {
        state.SkipWithError("the world did not show");
        return;
    }
    settle();
    static int round = 0;
    for (auto _ : state) {
        const std::shared_ptr<const story::StoryGraphBundle> before = body.bundle();
        database::StoryGraphNode region;
        for (const database::StoryGraphNode& node : before->nodes) {
            if (node.id == world.regionId) region = node;
        }
        QCoro::Task<void> adding = body.addWorldRule(story::WorldEntryCategory::faction, region);
        story_bible::WorldEntryFormSheet* form = nullptr;
        if (!waitFor([&] {
                app::AppPanelLayer* layer = openPanel(*body.window());
                return (form = layer ? layer->findChild<story_bible::WorldEntryFormSheet*>() : nullptr) != nullptr;
            }, 10'000)) {
            state.SkipWithError("the form did not open");
            return;
        }
        settle();
        form->findChild<QLineEdit*>(QStringLiteral("world-entry-form-title"))->setText(QStringLiteral("盐商会%1").arg(++round));
        form->findChild<QPlainTextEdit*>(QStringLiteral("world-entry-form-content"))
            ->setPlainText(QStringLiteral("握着盐引与船契的商会。"));
        tree_canvas::TreeCanvasView& canvas = *body.worldView()->workspace()->map()->canvas();
        const int generation = canvas.generation();
        QElapsedTimer elapsed;
        const bench::RepaintWatch shown(canvas.viewport(), elapsed, [&] {
            return body.bundle() != before && body.bundle()->nodes.size() == before->nodes.size() + 1;
        });
        const bench::RepaintWatch relaidOut(canvas.viewport(), elapsed,
                                            [&] { return canvas.generation() != generation; });
        elapsed.start();
        const double cpuStart = bench::threadCpuMilliseconds();
        form->submit();
        run(std::move(adding));
        if (!waitFor([&] { return shown.painted(); }, 10'000)) {
            state.SkipWithError("the entry did not show");
            return;
        }
        state.SetIterationTime(shown.paintedMs() / 1e3);
        state.counters["cpu_ms"] = shown.cpuMsAtPaint() - cpuStart;
        // The fresh canvas a new shape gets after the frame, before its fit moves.
        if (!waitFor([&] { return relaidOut.painted(); }, 10'000)) {
            state.SkipWithError("the map was not laid out afresh");
            return;
        }
        state.counters["relayout_ms"] = relaidOut.paintedMs();
        // The form's panel goes before the next round opens another.
        waitFor([&body] { return openPanel(*body.window()) == nullptr; }, 10'000);
    }
    state.counters["entries"] = double(body.bundle()->nodes.size());
}
// On the time from the submit only.
BENCHMARK(WorldEntryAddToRepaint)->Apply([](benchmark::internal::Benchmark* b) { bench::withManualPercentiles(b, 20); });

}  // namespace
