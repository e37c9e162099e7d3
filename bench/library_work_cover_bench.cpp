// A new work's default cover end to end: the design built for the title, the
// page rendered at 300 x 400 and encoded as PNG, and design, picture and
// thumbnail saved through the workspace repository into cover files on disk
// (run it from a folder on the real disk, or set QUILLORY_BENCH_DIR).

#include "bench_library_workspace.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

void BM_GenerateDefaultCover(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    bench::widgetApplication();
    bench::BenchLibraryWorkspace space(QStringLiteral("library-cover"));
    library::LibraryWorkCoverGenerator generator(space.workspace, nullptr, [] { return QStringLiteral("Anonymous"); });
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QStringLiteral("w%1").arg(++index);
        space.insertWork(id, QStringLiteral("Harbour Lights"));
        state.ResumeTiming();
        test::run(generator.generateCover(id, QStringLiteral("The Lamps That Burn on Names")));
    }
}
BENCHMARK(BM_GenerateDefaultCover)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
