// The desktop save barrier of a work whose kept-alive stacks hold 200 clean
// chapter editors and one with unsaved text: from the end of that editor's
// flush until the barrier answers (`BM_BarrierAfterTheDirtyFlush`, manual
// time), and the barrier's whole run with a flush that ends at once
// (`BM_BarrierWithInstantFlush`).

#include "bench_support.h"

#include "core/shared_completion.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory;
using cloud_backup::CloudBackupEditorRegistry;
using cloud_backup::CloudBackupEditorSaveStatus;

namespace {

const QString kSaveBarrierBenchWork = QStringLiteral("work-kept-alive");

QCoro::Task<void> saveBarrierBenchFlush(std::shared_ptr<SharedCompletion> gate) {
    if (gate) co_await gate->wait();
}

// The dirty editor's flush waits for the gate the benchmark holds; null: it ends at once.
struct SaveBarrierBenchWork {
    explicit SaveBarrierBenchWork(std::shared_ptr<SharedCompletion>* gate) {
        for (int i = 0; i < 200; ++i) {
            const QString draft = QStringLiteral("Chapter %1 is saved.").arg(i);
            registry->registerEditor(
                kSaveBarrierBenchWork, [] { return saveBarrierBenchFlush(nullptr); }, [] { return false; },
                [draft] { return std::optional<QString>(draft); }, [] { return CloudBackupEditorSaveStatus::clean; });
        }
        registry->registerEditor(
            kSaveBarrierBenchWork, [gate] { return saveBarrierBenchFlush(*gate); }, [] { return true; },
            [] { return std::optional<QString>(QStringLiteral("Unsaved chapter.")); },
            [] { return CloudBackupEditorSaveStatus::dirty; });
    }

    QCoro::Task<bool> leave() {
        return chapter_page::flushDesktopEditorOrRecover(nullptr, registry, kSaveBarrierBenchWork, {});
    }

    std::shared_ptr<CloudBackupEditorRegistry> registry = std::make_shared<CloudBackupEditorRegistry>();
};

void waitForSaveBarrier(const QCoro::Task<bool>& leaving) {
    while (!leaving.isReady()) QCoreApplication::processEvents();
}

void BM_BarrierAfterTheDirtyFlush(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    bench::application();
    std::shared_ptr<SharedCompletion> gate;
    SaveBarrierBenchWork work(&gate);
    for (auto _ : state) {
        gate = std::make_shared<SharedCompletion>();
        QCoro::Task<bool> leaving = work.leave();
        QCoreApplication::processEvents();
        if (leaving.isReady()) state.SkipWithError("the barrier did not wait for the dirty editor");

        QElapsedTimer clock;
        clock.start();
        gate->finish();
        waitForSaveBarrier(leaving);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(leaving.isReady());
    }
}
BENCHMARK(BM_BarrierAfterTheDirtyFlush)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

void BM_BarrierWithInstantFlush(benchmark::State& state) {
    bench::application();
    std::shared_ptr<SharedCompletion> gate;
    SaveBarrierBenchWork work(&gate);
    for (auto _ : state) {
        QCoro::Task<bool> leaving = work.leave();
        waitForSaveBarrier(leaving);
    }
}
BENCHMARK(BM_BarrierWithInstantFlush)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
