// The chapter planner drawer over the real database: a beat of 300 chapters
// in the work of 2,000 chapters of bench_rhythm_work.h. The drawer made and
// shown until its cards and their analysis statuses are in and it is painted
// (`DrawerToFirstPaint`), a reload of its chapters (`DrawerReload`), and 50
// missing chapters filled one after another (`FillFiftyMissing`, each round
// in a new work of the same database, so every round has the same 50 to
// make). The database goes to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::bench;
using quillory::test::run;

namespace {

RrbWork& plannerWork() {
    static RrbWork* work = [] {
        widgetApplication();
        return new RrbWork(QStringLiteral("chapter-planner-bench"));
    }();
    return *work;
}

library::RhythmTreeChapterPlannerDrawerInputs drawerInputs(RrbWork& work, const QString& workId, int start,
                                                           int end) {
    library::RhythmTreeChapterPlannerDrawerInputs inputs;
    // The repository lives as long as the bench: an alias without an owner.
    inputs.repository = std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &work.repository);
    inputs.selection.workId = workId;
    inputs.selection.nodeId = QStringLiteral("n-s1b1");
    inputs.selection.blockId = QStringLiteral("s1b1");
    inputs.selection.title = QStringLiteral("Beat");
    inputs.selection.startChapter = start;
    inputs.selection.endChapter = end;
    inputs.selection.chapterCount = end - start + 1;
    inputs.statusLook = [](const story::ChapterAnalysisStatusSnapshot&) {
        return library::PlannerStatusLook{QStringLiteral("Not analysed"), QStringLiteral("Analyse it"),
                                          Qt::white, Qt::gray, Qt::black};
    };
    return inputs;
}

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void DrawerToFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    RrbWork& work = plannerWork();
    for (auto _ : state) {
        library::RhythmTreeChapterPlannerDrawer drawer(drawerInputs(work, kRrbWork, 1, 300));
        drawer.resize(372, 800);
        drawer.show();
        const library::PlannerSlotModel& model = drawer.slotModel();
        if (!waitFor([&] {
                return !drawer.isLoading() && model.rowCount() == 300 &&
                       model.index(0).data(library::PlannerSlotModel::StatusLabelRole).isValid();
            })) {
            state.SkipWithError("the drawer did not fill");
            return;
        }
        const QPixmap painted = drawer.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
BENCHMARK(DrawerToFirstPaint)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 20); });

void DrawerReload(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    RrbWork& work = plannerWork();
    library::RhythmTreeChapterPlannerDrawer drawer(drawerInputs(work, kRrbWork, 1, 300));
    drawer.resize(372, 800);
    drawer.show();
    if (!waitFor([&] { return !drawer.isLoading(); })) {
        state.SkipWithError("the drawer did not fill");
        return;
    }
    for (auto _ : state) run(drawer.reload());
}
BENCHMARK(DrawerReload)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 20); });

void FillFiftyMissing(benchmark::State& state) {
    state.counters["target_time_ms"] = 2000;
    RrbWork& work = plannerWork();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        story::StoryWorkDraft draft;
        draft.title = QStringLiteral("Fill %1").arg(++round);
        const QString workId = run(work.repository.createWork(draft)).id;
        library::RhythmTreeChapterPlannerDrawer drawer(drawerInputs(work, workId, 1, 50));
        if (!waitFor([&] { return !drawer.isLoading(); })) {
            state.SkipWithError("the drawer did not fill");
            return;
        }
        state.ResumeTiming();
        run(drawer.ensureChaptersTo(50));
        if (drawer.counts().missing != 0) {
            state.SkipWithError("chapters are still missing");
            return;
        }
    }
}
BENCHMARK(FillFiftyMissing)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 5); });

}  // namespace
