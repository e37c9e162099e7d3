// The relationship graph on the design graph page over the real database:
// the generated work (2,000 chapters, 300 characters, 40 lanes, 500 events)
// shown at 1280 x 800. From the page's construction until its relationship
// workspace, with its outline state restored and its map laid out, has been
// painted (`RelationshipPageToFirstPaint`, p50 and p95); from an event's save
// in the bond event inspector, a new title, until the event is written, the
// rows are read again and the map's next frame has been painted
// (`EventEditToRepaint`, p50 and p95; `cpu_ms` the event loop's share), the
// page and the inspector settled first. The database goes to a temporary
// folder in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_design_graph_work.h"
#include "bench_percentiles.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story/presentation/bond_map_pane.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "task_runner.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory;
using quillory::test::run;

namespace {

struct BondEditingBench {
    bench::DesignGraphWork work{QStringLiteral("graph-bond-editing")};
    QString graphId = work.graphId(QStringLiteral("bond"));
    QString eventId;

    // The generated events have no block, which the inspector's save needs:
    // the last one is made again through the bond store, so 500 stay.
    BondEditingBench() {
        story::StoryRepository& stories = work.temporary.repository;
        const QString workId = work.work.workId;
        run(stories.graphs().deleteGraphNode(workId + QStringLiteral("-be499")));
        eventId = run(stories.bonds().addBondEventNode(workId + QStringLiteral("-bc7"), graphId, workId)).id;
    }
};

BondEditingBench& bondBench() {
    static auto* made = new BondEditingBench;
    return *made;
}

// The workspace shown with its outline state and its map's first relayout.
bool bondShown(const library::LibraryGraphDetailBody& body) {
    const story::BondRelationshipWorkspace* workspace = body.bondWorkspace();
    return workspace != nullptr && workspace->isOutlineStateReady() && workspace->map()->canvas()->generation() > 0;
}

void RelationshipPageToFirstPaint(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 300;
    bench::DesignGraphWork& work = bondBench().work;
    for (auto _ : state) {
        library::LibraryGraphPageInputs inputs;
        inputs.repository = work.repository();
        inputs.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        inputs.workId = work.work.workId;
        inputs.graphId = bondBench().graphId;
        library::LibraryGraphPage page(std::move(inputs));
        page.resize(1280, 800);
        page.show();
        if (!bench::waitFor([&page] { return bondShown(*page.body()) && !page.graphKind().isEmpty(); }, 30'000)) {
            state.SkipWithError("the relationships did not show");
            return;
        }
        const QPixmap painted = page.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
BENCHMARK(RelationshipPageToFirstPaint)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 20); });

void EventEditToRepaint(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 50;
    BondEditingBench& bond = bondBench();
    library::LibraryGraphDetailBody body(bond.work.bodyInputs(bond.graphId));
    body.resize(1280, 800);
    body.show();
    if (!bench::waitFor([&body] { return bondShown(body); }, 30'000)) {
        state.SkipWithError("the relationships did not show");
        return;
    }
    bench::settle();
    const QString eventId = bond.eventId;
    static int round = 0;
    for (auto _ : state) {
        const std::shared_ptr<const story::StoryGraphBundle> before = body.bundle();
        database::StoryGraphNode event;
        for (const database::StoryGraphNode& node : before->nodes) {
            if (node.id == eventId) event = node;
        }
        QCoro::Task<void> editing = body.editNode(event);
        story::BondEventInspectorSheet* inspector = nullptr;
        if (!bench::waitFor([&] {
                app::AppPanelLayer* layer = bench::openPanel(*body.window());
                inspector = layer ? layer->findChild<story::BondEventInspectorSheet*>() : nullptr;
                return inspector != nullptr && inspector->chaptersLoaded();
            }, 10'000)) {
            state.SkipWithError("the inspector did not open");
            return;
        }
        bench::settle();
        const QString title = QStringLiteral("雨夜争执%1").arg(++round);
        inspector->findChild<QLineEdit*>(QStringLiteral("bond-event-title"))->setText(title);
        tree_canvas::TreeCanvasView& canvas = *body.bondWorkspace()->map()->canvas();
        QElapsedTimer elapsed;
        const bench::RepaintWatch shown(canvas.viewport(), elapsed, [&] {
            const story::BondRelationshipWorkspace* workspace = body.bondWorkspace();
            const story::BondRelationshipOutline* outline = workspace ? workspace->map()->mapOutline() : nullptr;
            const story::BondOutlineNode* node = outline ? outline->node(eventId) : nullptr;
            return body.bundle() != before && node != nullptr && node->title == title;
        });
        elapsed.start();
        const double cpuStart = bench::threadCpuMilliseconds();
        run(inspector->save());
        if (!bench::waitFor([&] { return shown.painted(); }, 10'000)) {
            state.SkipWithError("the edit did not show");
            return;
        }
        state.SetIterationTime(shown.paintedMs() / 1e3);
        state.counters["cpu_ms"] = shown.cpuMsAtPaint() - cpuStart;
        run(std::move(editing));
        bench::waitFor([&body] { return bench::openPanel(*body.window()) == nullptr; }, 10'000);
        bench::settle();
    }
}
// On the time from the save only.
BENCHMARK(EventEditToRepaint)->Apply([](benchmark::internal::Benchmark* b) { bench::withManualPercentiles(b, 20); });

}  // namespace
