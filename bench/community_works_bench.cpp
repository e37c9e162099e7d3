// An academy's works as the academy page and the works page keep them, over
// 5,000 store works: the works page's filter, one work replaced by the
// server's answer, and an answer upserted into the list (present, and new).

#include "features/online_store/domain/community_work_rules.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory::online_store;

constexpr int kWorks = 5000;

QList<OnlineStoreWorkItem> generatedWorks() {
    QList<OnlineStoreWorkItem> works;
    works.reserve(kWorks);
    for (int i = 0; i < kWorks; ++i) {
        OnlineStoreWorkItem work;
        work.id = QStringLiteral("store-%1").arg(i);
        work.storeItemId = work.id;
        work.title = QStringLiteral("第 %1 部：渡口的雨").arg(i);
        work.authorId = QStringLiteral("a%1").arg(i % 200);
        work.serialStatus = i % 3 == 0 ? QStringLiteral("completed") : QStringLiteral("ongoing");
        work.isDailyPick = i % 10 == 0;
        works.append(work);
    }
    return works;
}

// Each filter of the works page over the loaded list.
void BM_Visible(benchmark::State& state) {
    state.counters["target_visible_ms"] = 3;
    const QList<OnlineStoreWorkItem> works = generatedWorks();
    const int filter = int(state.range(0));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<OnlineStoreWorkItem> shown = visibleCommunityWorks(works, filter);
        benchmark::DoNotOptimize(shown.size());
        state.counters["visible_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_Visible)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(20)->Unit(benchmark::kMillisecond);

// The last work's answer replacing it (every work's key is compared).
void BM_ReplaceWorkItem(benchmark::State& state) {
    state.counters["target_replace_ms"] = 3;
    QList<OnlineStoreWorkItem> works = generatedWorks();
    OnlineStoreWorkItem updated = works.last();
    for (auto _ : state) {
        updated.isPinned = !updated.isPinned;
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(replaceWorkItem(works, updated));
        state.counters["replace_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_ReplaceWorkItem)->Iterations(20)->Unit(benchmark::kMillisecond);

// An answer upserted: 0 for the last work (replaced in place), 1 for a new one (put first).
void BM_UpsertWork(benchmark::State& state) {
    state.counters["target_upsert_ms"] = 3;
    const QList<OnlineStoreWorkItem> original = generatedWorks();
    const bool fresh = state.range(0) == 1;
    OnlineStoreWorkItem updated = original.last();
    if (fresh) {
        updated.id = QStringLiteral("store-new");
        updated.storeItemId = updated.id;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QList<OnlineStoreWorkItem> works = original;
        works.detach();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        upsertWork(works, updated);
        state.counters["upsert_ms"] = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(works.size());
    }
}
BENCHMARK(BM_UpsertWork)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
