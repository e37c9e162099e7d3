// The design graph page over a generated work in a SQLite file (2,000
// chapters, 300 characters, 500 bond events, a rhythm tree of 20 stages of 10
// beats): from the page's construction to the first paint of its outline
// workspace, through the database reads of the graph, its blocks, the work
// and the chapters (`OutlinePageToFirstPaint`, p50 and p95); the outline
// workspace at 1600 x 1000 rendered at twice its size and encoded as PNG
// (`CaptureAndEncodeCanvas/1`, the encoding on the thread pool), and the
// render alone, the event loop's share of it (`/0`).

#include "bench_percentiles.h"
#include "bench_support.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "generated_story_work.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

using namespace quillory;
using quillory::test::run;

namespace {

struct GraphPageBench {
    test::TemporaryStoryRepository temporary{bench::benchFolder(QStringLiteral("graph-page"))};
    test::GeneratedWork work;
    QString graphId;

    GraphPageBench() {
        bench::widgetApplication();
        test::GeneratedWorkShape shape;
        shape.chapters = 2'000;
        shape.chapterChars = 300;
        shape.characters = 300;
        shape.bondCharacters = 100;
        shape.bondEvents = 500;
        shape.rhythmStages = 20;
        shape.beatsPerStage = 10;
        work = test::generateStoryWork(temporary.repository, shape);
        for (const database::StoryGraph& graph : run(temporary.repository.graphs().listGraphs(work.workId))) {
            if (graph.kind == QStringLiteral("rhythm_tree")) graphId = graph.id;
        }
    }

    library::LibraryGraphPageInputs inputs() {
        library::LibraryGraphPageInputs made;
        // The repository lives as long as the bench: an alias without an owner.
        made.repository = std::shared_ptr<story::StoryRepository>(std::shared_ptr<void>(), &temporary.repository);
        made.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        made.viewRegistry = std::make_shared<const story::StoryGraphViewRegistry>(
            std::vector<story::StoryGraphViewContribution>{story::createRhythmGraphContribution()});
        made.workId = work.workId;
        made.graphId = graphId;
        return made;
    }
};

GraphPageBench& graphPageBench() {
    static GraphPageBench* bench = new GraphPageBench;
    return *bench;
}

// Events until the outline's workspace is shown with its chapters read.
bool waitForOutline(library::LibraryGraphPage& page) {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const library::LibraryGraphDetailBody* body = page.body();
        if (body->shown() == library::LibraryGraphDetailBody::Shown::rhythmOutline &&
            body->rhythmWorkspace()->isOutlineStateReady() && !page.graphKind().isEmpty()) {
            return true;
        }
    }
    return false;
}

void OutlinePageToFirstPaint(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 300;
    GraphPageBench& bench = graphPageBench();
    for (auto _ : state) {
        library::LibraryGraphPage page(bench.inputs());
        page.resize(1280, 800);
        page.show();
        if (!waitForOutline(page)) {
            state.SkipWithError("the outline did not show");
            return;
        }
        // The first paint of what is shown.
        const QPixmap painted = page.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
BENCHMARK(OutlinePageToFirstPaint)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 20); });

void CaptureAndEncodeCanvas(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    GraphPageBench& bench = graphPageBench();
    library::LibraryGraphPage page(bench.inputs());
    page.show();
    if (!waitForOutline(page)) {
        state.SkipWithError("the outline did not show");
        return;
    }
    QWidget* canvas = page.body()->rhythmWorkspace();
    // Twice: the guide card's height follows the width.
    for (int pass = 0; pass < 2; ++pass) {
        page.resize(1600 + page.width() - canvas->width(), 1000 + page.height() - canvas->height());
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    }
    state.counters["width"] = canvas->width();
    state.counters["height"] = canvas->height();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // The render alone: all the capture holds the event loop for.
            const QImage image = page.body()->renderPicture();
            benchmark::DoNotOptimize(image.constBits());
            continue;
        }
        const QByteArray png = run(page.body()->capturePng());
        state.counters["png_kb"] = double(png.size()) / 1024.0;
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(CaptureAndEncodeCanvas)->Arg(0)->Arg(1)->Apply([](benchmark::internal::Benchmark* b) { bench::withPercentiles(b, 20); });

}  // namespace
