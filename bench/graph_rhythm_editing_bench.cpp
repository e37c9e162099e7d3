// Outline edits on the design graph page over the real database: the work
// of 2,000 chapters of bench_rhythm_work.h (20 stages, 279 beats) shown at
// 1280 x 800. A beat's title changed through the body's mutation run until
// the workspace has its chapters again and the window painted them
// (`OutlineEditToRepaint/0`), the first stage moved one place and back in
// turns (`OutlineEditToRepaint/1`), the first stage's title changed
// (`OutlineEditToRepaint/2`), and the summary impact preview of the book
// (`BookImpactPreview`). The database goes to a temporary folder in the
// working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "features/story/presentation/rhythm_map_pane.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "platform/preferences/preference_store.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::bench;
using quillory::test::run;

namespace {

RrbWork& outlineWork() {
    static RrbWork* work = [] {
        widgetApplication();
        return new RrbWork(QStringLiteral("graph-rhythm-editing-bench"));
    }();
    return *work;
}

library::LibraryGraphPageInputs pageInputs(RrbWork& work) {
    library::LibraryGraphPageInputs inputs;
    // The repository lives as long as the bench: an alias without an owner.
    inputs.repository = std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &work.repository);
    inputs.preferences = std::make_shared<platform::MemoryPreferenceStore>();
    inputs.viewRegistry = std::make_shared<const story::StoryGraphViewRegistry>(
        std::vector<story::StoryGraphViewContribution>{story::createRhythmGraphContribution()});
    inputs.workId = kRrbWork;
    inputs.graphId = kRrbGraph;
    return inputs;
}

// The first load done with its chapters in, the map laid out for its look
// and fitted, and what it posted handled, so that none of it runs inside the
// timed edit: the fit's moves repaint the whole map every frame.
bool waitForOutline(library::LibraryGraphPage& page) {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const library::LibraryGraphDetailBody* body = page.body();
        const story::RhythmTreeWorkspace* workspace = body->rhythmWorkspace();
        if (body->shown() == library::LibraryGraphDetailBody::Shown::rhythmOutline &&
            workspace->isOutlineStateReady() && !workspace->chapters().all().empty() &&
            workspace->map()->canvas()->generation() > 0) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const tree_canvas::TreeCanvasView* canvas = workspace->map()->canvas();
            while (canvas->isAnimating() && limit.elapsed() < 30'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            QCoreApplication::processEvents();
            return !canvas->isAnimating();
        }
    }
    return false;
}

// Counts the window's update requests handled once the edit's rows are in:
// each paints what the edit left dirty into the window, as a user sees it.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~PaintWatch() override { window_.removeEventFilter(this); }
    bool armed = false;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && watched == &window_ && event->type() == QEvent::UpdateRequest) painted = true;
        return false;
    }

private:
    QWidget& window_;
};

// One mutation through the body, then events until the workspace took the
// reloaded chapters and the window painted them. An update request seen is
// handled by the time processEvents returns.
bool mutateAndRepaint(library::LibraryGraphPage& page, library::LibraryGraphDetailBody::RhythmMutation action) {
    story::RhythmTreeWorkspace* workspace = page.body()->rhythmWorkspace();
    PaintWatch paint(*page.window());
    const QMetaObject::Connection watch =
        QObject::connect(workspace, &story::RhythmTreeWorkspace::chaptersApplied, [&paint] { paint.armed = true; });
    const bool done = run(page.body()->runRhythmMutation(std::move(action)));
    QElapsedTimer limit;
    limit.start();
    while (done && !(paint.armed && paint.painted) && limit.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(watch);
    return done && paint.armed && paint.painted;
}

void OutlineEditToRepaint(benchmark::State& state) {
    if (state.range(0) != 2) state.counters["target_p95_time_ms"] = state.range(0) == 0 ? 50 : 80;
    RrbWork& work = outlineWork();
    library::LibraryGraphPage page(pageInputs(work));
    page.resize(1280, 800);
    page.show();
    if (!waitForOutline(page)) {
        state.SkipWithError("the outline did not show");
        return;
    }
    const bool moving = state.range(0) == 1;
    const QString nodeId = state.range(0) == 0 ? QStringLiteral("n-s1b3") : QStringLiteral("n-s0");
    // Counted across the repetitions, each of which shows a new page: every
    // move is a real one (one place and back in turns) and every title new.
    static int moves = 0;
    static int titles = 0;
    for (auto _ : state) {
        const int index = moving ? ++moves % 2 : 0;
        const QString title = QStringLiteral("Node %1").arg(++titles);
        story::RhythmTreeMutationService& service = work.tree;
        library::LibraryGraphDetailBody::RhythmMutation action =
            [&service, nodeId, moving, index, title]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
            if (moving) {
                QCoro::Task<database::StoryGraphNode> move = service.moveSiblingToIndex(nodeId, index);
                co_return co_await move;
            }
            QCoro::Task<database::StoryGraphNode> rename = service.updateNode(nodeId, title, QStringLiteral("Summary"));
            co_return co_await rename;
        };
        if (!mutateAndRepaint(page, std::move(action))) {
            state.SkipWithError("the edit did not repaint");
            return;
        }
    }
}
BENCHMARK(OutlineEditToRepaint)->Arg(0)->Arg(1)->Arg(2)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 20); });

void BookImpactPreview(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    RrbWork& work = outlineWork();
    for (auto _ : state) {
        const story::SummaryImpactPlan plan =
            run(work.repository.previewRhythmSummaryImpact(QStringLiteral("n-book"), kRrbGraph, kRrbWork));
        state.counters["descendants"] = double(plan.descendants.size());
    }
}
BENCHMARK(BookImpactPreview)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 20); });

}  // namespace
