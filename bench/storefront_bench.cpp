// The storefront over a repository that answers at once, in the user panel's
// size (420 x 900): the store home's first page (5 daily picks, 10 hot, 10
// latest, 12 recommended) from the load to the drawn page; then 50 further
// pages of 12 (600 works), each appended with the author digests recomputed,
// the list scrolled near its end and the frame drawn.

#include "bench_percentiles.h"
#include "bench_online_store.h"
#include "bench_support.h"

#include "core/app_error.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_entry_page.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quillory;
using namespace quillory::online_store;

constexpr int kFurtherPages = 50;

template <class Done>
void runUntil(Done done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

OnlineStoreWorkItem benchWork(const QString& section, int index) {
    OnlineStoreWorkItem work;
    work.id = section + QString::number(index);
    work.storeItemId = work.id;
    work.title = QStringLiteral("渡口的雨 第%1部").arg(index);
    // Forty authors, so the digests regroup on every page.
    work.authorId = QStringLiteral("author-%1").arg(index % 40);
    work.authorName = QStringLiteral("写作者 %1").arg(index % 40);
    work.summary = QStringLiteral("江湖夜雨十年灯，一座渡口和几代摆渡人的故事。");
    work.viewCount = 1000 + 37 * index;
    work.favoriteCount = index % 17;
    return work;
}

QList<OnlineStoreWorkItem> benchWorks(const QString& section, int from, int count) {
    QList<OnlineStoreWorkItem> works;
    for (int i = from; i < from + count; ++i) works.append(benchWork(section, i));
    return works;
}

// The store home's lists at once; nothing else is asked.
class BenchStore final : public bench::BenchOnlineStore {
public:
    QCoro::Task<QList<OnlineStoreWorkItem>> listDailyPicks(OnlineStoreGenre) override {
        co_return benchWorks(QStringLiteral("d"), 0, 5);
    }
    QCoro::Task<QList<OnlineStoreWorkItem>> listHotWorks(OnlineStoreGenre) override {
        co_return benchWorks(QStringLiteral("h"), 0, 10);
    }
    QCoro::Task<QList<OnlineStoreWorkItem>> listLatestWorks(OnlineStoreGenre) override {
        co_return benchWorks(QStringLiteral("l"), 0, 10);
    }
    QCoro::Task<OnlineStoreWorkPage> listRecommendedWorks(OnlineStoreGenre, int page) override {
        co_return OnlineStoreWorkPage{benchWorks(QStringLiteral("r"), (page - 1) * 12, 12),
                                      12 * (kFurtherPages + 1), page, 12};
    }

};

CommunityEntryPageServices benchServices() {
    CommunityEntryPageServices services;
    services.repository = std::make_shared<BenchStore>();
    return services;
}

// From the load to the first page drawn.
void BM_StoreHomeFirstPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 80;
    bench::widgetApplication();
    for (auto _ : state) {
        CommunityEntryPage page(benchServices(), OnlineStoreGenre::longNovel, nullptr);
        page.resize(420, 900);
        QElapsedTimer shown;
        shown.start();
        page.show();
        runUntil([&page] { return page.moreWorks().size() == 12; });
        benchmark::DoNotOptimize(page.grab());
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StoreHomeFirstPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each further page from its request to the list drawn again at its end.
void BM_StoreHomeFurtherPages(benchmark::State& state) {
    state.counters["target_append_p95_ms"] = 10;
    bench::widgetApplication();
    for (auto _ : state) {
        CommunityEntryPage page(benchServices(), OnlineStoreGenre::longNovel, nullptr);
        page.resize(420, 900);
        page.show();
        runUntil([&page] { return page.moreWorks().size() == 12; });
        QScrollBar* bar = page.scrollArea()->verticalScrollBar();
        std::vector<double> appends;
        for (int turn = 1; turn <= kFurtherPages; ++turn) {
            QElapsedTimer append;
            append.start();
            page.loadMore();
            runUntil([&page, turn] {
                return page.moreWorks().size() == 12 * (turn + 1) && !page.isLoadingMore();
            });
            QCoreApplication::processEvents();
            // One frame near the end, short of the 220 px that would ask for the next page.
            bar->setValue(std::max(0, bar->maximum() - CommunityEntryPage::kPagingDistance - 1));
            benchmark::DoNotOptimize(page.scrollArea()->viewport()->grab());
            appends.push_back(double(append.nsecsElapsed()) / 1e6);
        }
        state.counters["append_p95_ms"] = bench::percentile(appends, 0.95);
        state.counters["append_max_ms"] = bench::percentile(appends, 1.0);
        state.counters["works"] = double(page.moreWorks().size());
    }
}
BENCHMARK(BM_StoreHomeFurtherPages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
