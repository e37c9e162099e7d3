// A published work of 2,000 chapters on its detail page, over a repository
// that answers at once, in a 720 x 900 offscreen page: the chapter list
// expanded from 12 rows to all 2,000 and drawn (`BM_DetailChaptersExpanded`,
// manual time), and collapsed again.

#include "bench_online_store.h"
#include "bench_support.h"

#include "core/app_error.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_work_chapter_model.h"
#include "features/online_store/presentation/online_work_detail_page.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillory;
using namespace quillory::online_store;

template <class Done>
void runUntil(Done done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The read surface of one work and the history and view calls of its load; nothing else is asked.
class DetailBenchStore final : public bench::BenchOnlineStore {
public:
    explicit DetailBenchStore(int units) {
        surface_.work.id = QStringLiteral("w1");
        surface_.work.ownerId = QStringLiteral("a1");
        surface_.work.ownerName = QStringLiteral("林晚");
        surface_.work.title = QStringLiteral("渡口的雨");
        surface_.work.summary = QStringLiteral("渡口的雨下了三天。");
        surface_.revision.id = QStringLiteral("r1");
        for (int i = 1; i <= units; ++i) {
            surface_.revision.units.push_back(
                {QStringLiteral("u%1").arg(i), i, QStringLiteral("第%1章 雨夜渡口").arg(i), {}});
        }
    }

    // A copy: co_return of a member would move it away.
    QCoro::Task<OnlineStoreReadSurface> getReadSurface(QString) override {
        const OnlineStoreReadSurface surface = surface_;
        co_return surface;
    }
    QCoro::Task<OnlineStoreWorkItem> recordView(OnlineStoreWorkItem item) override { co_return item; }
    QCoro::Task<void> recordHistory(OnlineStoreWorkItem) override { co_return; }

private:
    OnlineStoreReadSurface surface_;
};

void BM_DetailChaptersExpanded(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    const auto store = std::make_shared<DetailBenchStore>(2000);
    OnlineWorkDetailServices services;
    services.repository = store;
    OnlineWorkDetailPage page(services, QStringLiteral("s1"));
    page.resize(720, 900);
    page.show();
    runUntil([&page] { return !page.isLoading(); });
    for (auto _ : state) {
        QElapsedTimer expanding;
        expanding.start();
        page.toggleChapters();
        benchmark::DoNotOptimize(page.grab());
        state.SetIterationTime(double(expanding.nsecsElapsed()) / 1e9);
        if (page.chapterModel().rowCount() != 2000) state.SkipWithError("not expanded");
        page.toggleChapters();
        benchmark::DoNotOptimize(page.grab());
    }
}
BENCHMARK(BM_DetailChaptersExpanded)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
