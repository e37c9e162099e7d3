// Cover text effects: a straight neon title with its two glows and a
// double-outlined text set on a circle, each laid out and painted into a
// 512 x 768 cover image from nothing, and a repaint of an unchanged text at a
// new position, which reuses what the first paint laid out.

#include "bench_support.h"

#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::cover;

namespace {

CoverTextEffectInput benchTextInput(const char* effect, const char* shape, const QString& text, double size) {
    CoverTextEffectInput input;
    input.text = text;
    input.style = {{"fontSize", size}, {"fill", "#FFFFFF"}, {"effectPreset", effect}, {"shapePreset", shape}};
    return input;
}

void paintFresh(benchmark::State& state, const CoverTextEffectInput& input) {
    bench::widgetApplication();
    QImage page(512, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        CoverTextEffectCache cache(1);
        QPainter painter(&page);
        CoverTextEffectPreview::paint(painter, QPointF(20, 300), input, cache);
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

void StraightNeonTitle12(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    paintFresh(state, benchTextInput("neon", "straight", QStringLiteral("雪夜长歌山河故人归来时节"), 48));
}
BENCHMARK(StraightNeonTitle12)->Unit(benchmark::kMillisecond);

void CircleDoubleStroke24(benchmark::State& state) {
    state.counters["target_time_ms"] = 6;
    paintFresh(state, benchTextInput("doubleStroke", "circle", QStringLiteral("雪夜长歌山河故人归来时春风十里不如你一念之间万年"), 24));
}
BENCHMARK(CircleDoubleStroke24)->Unit(benchmark::kMillisecond);

void RepaintAtNewPosition(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    bench::widgetApplication();
    const CoverTextEffectInput input = benchTextInput("neon", "straight", QStringLiteral("雪夜长歌山河故人归来时节"), 48);
    QImage page(512, 768, QImage::Format_ARGB32_Premultiplied);
    CoverTextEffectCache cache(4);
    {
        QPainter painter(&page);
        CoverTextEffectPreview::paint(painter, QPointF(0, 0), input, cache);
    }
    int step = 0;
    for (auto _ : state) {
        QPainter painter(&page);
        CoverTextEffectPreview::paint(painter, QPointF(10 + step % 40, 200 + step % 30), input, cache);
        painter.end();
        ++step;
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["layouts"] = cache.layoutCount();
}
BENCHMARK(RepaintAtNewPosition)->Unit(benchmark::kMillisecond);

}  // namespace
