// The quotation of the day on the bookshelf home: reading and checking the
// shipped list of 365 (`LoadShippedQuotes`), and one repaint of the strip
// with the day's quotation, cut to a 960-pixel line (`DrawStrip`).

#include "bench_support.h"
#include "fake_single_shot_timer.h"
#include "features/desktop/data/desktop_daily_quotes.h"
#include "features/desktop/presentation/desktop_daily_quote_strip.h"
#include "shared/assets/app_asset_store.h"

#include <QCoroTask>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

void LoadShippedQuotes(benchmark::State& state) {
    bench::application();
    const assets::FolderAppAssetStore store(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR));
    for (auto _ : state) {
        std::vector<desktop::DesktopDailyQuote> quotes = QCoro::waitFor(desktop::DesktopDailyQuotes::load(store));
        benchmark::DoNotOptimize(quotes);
    }
}
BENCHMARK(LoadShippedQuotes)->Unit(benchmark::kMillisecond);

void DrawStrip(benchmark::State& state) {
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

}  // namespace
