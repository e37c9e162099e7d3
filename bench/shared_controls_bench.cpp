// Shared controls: the Gaussian blur of a glass app bar (1280 by 52 logical
// pixels at ratios 1 and 2, sigma 28 logical pixels), and one whole repaint of
// a glass app bar over a page, backdrop rendering included.

#include "bench_support.h"

#include "shared/controls/app_glass_surface.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

using namespace quillory::controls;

namespace {

void BM_GlassBarBlur(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    const int ratio = static_cast<int>(state.range(0));
    QImage image(1280 * ratio, 52 * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 7) % 256));
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(gaussianBlur(image, kGlassBlurSigma * ratio));
    }
}
BENCHMARK(BM_GlassBarBlur)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GlassAppBarRepaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    quillory::bench::widgetApplication();
    QWidget page;
    page.resize(1280, 800);
    auto* text = new QLabel(QStringLiteral("A page of text below the bar. ").repeated(200), &page);
    text->setWordWrap(true);
    text->setGeometry(0, 0, 1280, 800);
    auto* bar = new AppGlassAppBar(new QLabel(QStringLiteral("Title")), &page);
    bar->setGeometry(0, 0, 1280, 52);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bar->grab());
    }
}
BENCHMARK(BM_GlassAppBarRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
