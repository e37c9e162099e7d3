// The quotation of the day on the bookshelf home: reading and checking the
// shipped list of 365 (`LoadShippedQuotes`), and one repaint of the strip
// with the day's quotation, cut to a 960-pixel line (`DrawStrip`).
// The statistics page over the real preference file holding a year of 30
// works (10,950 day entries) beside 1,000 other keys: a full refresh with
// today's figures and both months (`PageRefresh`), and one month step back
// and forth with the redraw of both charts and the heat map (`PageMonthSwitch`).

#include "bench_preference_file.h"
#include "bench_support.h"
#include "fake_single_shot_timer.h"
#include "core/clock.h"
#include "features/desktop/data/desktop_daily_quotes.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/presentation/stats_page.h"
#include "features/stats/presentation/stats_page_parts.h"
#include "platform/preferences/file_preference_store.h"
#include "shared/assets/app_asset_store.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <stdexcept>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

void LoadShippedQuotes(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    bench::widgetApplication();
    const assets::FolderAppAssetStore store(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR));
    for (auto _ : state) {
        std::vector<desktop::DesktopDailyQuote> quotes = QCoro::waitFor(desktop::DesktopDailyQuotes::load(store));
        benchmark::DoNotOptimize(quotes);
    }
}
BENCHMARK(LoadShippedQuotes)->Unit(benchmark::kMillisecond);

void DrawStrip(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    bench::widgetApplication();
    test::FakeSingleShotTimer timers;
    desktop::DesktopDailyQuoteStrip strip(
        {.assets = std::make_shared<assets::FolderAppAssetStore>(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR)),
         .timers = &timers});
    strip.resize(960, desktop::DesktopDailyQuoteStrip::kHeight);
    strip.show();
    QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        picture.fill(Qt::white);
        strip.render(&picture);
        benchmark::DoNotOptimize(picture.bits());
    }
    state.counters["loaded"] = strip.isLoaded() ? 1 : 0;
}
BENCHMARK(DrawStrip)->Unit(benchmark::kMillisecond);

constexpr int kStatsPageWorks = 30;
constexpr int kStatsPageDays = 365;
const QDate kStatsPageToday(2025, 12, 31);

struct StatsPageHistory {
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("stats-page-bench"))};
    std::shared_ptr<platform::FilePreferenceStore> store;
    std::shared_ptr<stats::StatsRepository> repository;

    StatsPageHistory() {
        // Written as one file: 11,000 single writes would each rewrite it.
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QByteArray document;
        for (int i = 0; i < 1000; ++i) document += QStringLiteral("\"feature.key.%1\":\"value %1\",").arg(i).toUtf8();
        for (int w = 0; w < kStatsPageWorks; ++w) {
            const QString work = QUuid::createUuid().toString(QUuid::WithoutBraces);
            for (int d = 0; d < kStatsPageDays; ++d) {
                const QString key = stats::StatsRepository::entryKey(work, kStatsPageToday.addDays(-d));
                document += QStringLiteral("\"%1\":\"{\\\"word_count\\\":%2,\\\"reading_seconds\\\":%3}\",")
                                .arg(key)
                                .arg((w * 37 + d * 11) % 3000)
                                .arg((w * 13 + d * 7) % 900)
                                .toUtf8();
            }
        }
        store = bench::writePreferenceFile(path, document, 1000 + kStatsPageWorks * kStatsPageDays);
        repository = std::make_shared<stats::StatsRepository>(store, [] { return QDateTime(kStatsPageToday, QTime(20, 0)); });
    }
};

class StatsBenchClock final : public Clock {
public:
    qint64 nowMs() const override { return QDateTime(kStatsPageToday, QTime(20, 0)).toMSecsSinceEpoch(); }
};

// A shown page at 1280 by 820 with its first load done and no check-in service.
struct StatsPageBench {
    StatsPageHistory history;
    StatsBenchClock clock;
    test::FakeSingleShotTimer timers;
    std::unique_ptr<stats::StatsPage> page;

    StatsPageBench() {
        stats::StatsPageServices services;
        services.statsRepository = history.repository;
        services.clock = &clock;
        services.timers = &timers;
        page = std::make_unique<stats::StatsPage>(std::move(services), false);
        page->resize(1280, 820);
        page->show();
        QCoreApplication::processEvents();
    }
};

// One refresh to its result, drawn.
void refreshAndDraw(stats::StatsPage& page, QImage& picture, const std::function<void()>& start) {
    bool loaded = false;
    const QMetaObject::Connection watching =
        QObject::connect(&page, &stats::StatsPage::loaded, [&loaded] { loaded = true; });
    start();
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(watching);
    page.render(&picture);
}

void PageRefresh(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    StatsPageBench bench;
    QImage picture(bench.page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) refreshAndDraw(*bench.page, picture, [&] { bench.page->refresh(); });
}
BENCHMARK(PageRefresh)->Unit(benchmark::kMillisecond);

void PageMonthSwitch(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    bench::widgetApplication();
    StatsPageBench bench;
    QImage picture(bench.page->size(), QImage::Format_ARGB32_Premultiplied);
    int step = -1;
    for (auto _ : state) {
        refreshAndDraw(*bench.page, picture, [&] { bench.page->shiftTrendMonth(step); });
        step = -step;
    }
}
BENCHMARK(PageMonthSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
