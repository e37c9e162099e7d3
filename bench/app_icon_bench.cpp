// Icons from the icon font: one paint of a 40-icon toolbar at ratio 2 with the
// pixmaps cached, and the first paint of an icon not drawn before.

#include "bench_support.h"

#include "shared/appearance/app_icon.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quillory::appearance;

namespace {

void BM_ToolbarOf40IconsWarm(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    quillory::bench::widgetApplication();
    std::vector<QIcon> icons;
    for (const AppIconRole role : AppIcon::roles()) {
        if (icons.size() == 40) {
            break;
        }
        icons.push_back(AppIcon::icon(role, QColor(0x33, 0x33, 0x33), 24));
    }
    QImage toolbar(40 * 32 * 2, 32 * 2, QImage::Format_ARGB32_Premultiplied);
    toolbar.setDevicePixelRatio(2.0);
    const auto paintAll = [&] {
        QPainter painter(&toolbar);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            icons[i].paint(&painter, QRect(static_cast<int>(i) * 32 + 4, 4, 24, 24));
        }
    };
    paintAll();  // warms the cache
    for (auto _ : state) {
        toolbar.fill(Qt::transparent);
        paintAll();
    }
}
BENCHMARK(BM_ToolbarOf40IconsWarm)->Unit(benchmark::kMicrosecond);

void BM_FirstPaintOfANewIcon(benchmark::State& state) {
    state.counters["target_time_ms"] = 0.2;
    quillory::bench::widgetApplication();
    AppIcon::pixmap(AppIconRole::autoAwesome, 24, Qt::black, 2.0);  // the font and glyph are resolved
    quint32 colour = 0;
    for (auto _ : state) {
        // A colour not drawn before misses the cache.
        benchmark::DoNotOptimize(
            AppIcon::pixmap(AppIconRole::autoAwesome, 24, QColor::fromRgb(++colour), 2.0));
    }
}
BENCHMARK(BM_FirstPaintOfANewIcon)->Unit(benchmark::kMicrosecond);

}  // namespace
