// The cover renderer on a 12-layer cover: a background picture over a linear
// gradient, two picture layers, six shapes (star, arc and ring among them) and
// three text layers in "neon", "doubleStroke" and "arcUp", with every picture
// loaded first. Sized captures at the saved picture's and the thumbnail's
// sizes, and a repaint of the preview at 450 x 600 after one layer moved.

#include "bench_cover_twelve_layers.h"
#include "bench_support.h"

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_layer_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/text_effects/cover_text_effect_rendering.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::cover;
using bench::benchDraft;
using bench::benchWarm;

namespace {

// The timed captures find every layer's image kept; cold_ms is the first
// capture, which lays out and draws every layer.
void sizedCapture(benchmark::State& state, int width, int height) {
    bench::widgetApplication();
    CoverImageResolver resolver(CoverImageResolver::Sources{});
    const CoverDesignDraft draft = benchDraft();
    benchWarm(draft);
    CoverLayerImageCache::shared().clear();
    CoverTextEffectCache::shared().clear();
    QElapsedTimer cold;
    cold.start();
    CoverStaticPreview::captureSizedPng(draft, width, height);
    state.counters["cold_ms"] = double(cold.nsecsElapsed()) / 1e6;
    for (auto _ : state) benchmark::DoNotOptimize(CoverStaticPreview::captureSizedPng(draft, width, height));
}

void BM_CaptureSized512x768(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    sizedCapture(state, 512, 768);
}
BENCHMARK(BM_CaptureSized512x768)->Unit(benchmark::kMillisecond);

void BM_CaptureSized256x384(benchmark::State& state) {
    state.counters["target_time_ms"] = 25;
    sizedCapture(state, 256, 384);
}
BENCHMARK(BM_CaptureSized256x384)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterALayerMoved(benchmark::State& state) {
    state.counters["target_time_ms"] = 6;
    bench::widgetApplication();
    CoverImageResolver resolver(CoverImageResolver::Sources{});
    const CoverDesignDraft first = benchDraft(-0.36);
    const CoverDesignDraft moved = benchDraft(-0.30);
    benchWarm(first);
    CoverStaticPreview view(first);
    view.resize(450, 600);
    QImage target(450, 600, QImage::Format_ARGB32_Premultiplied);
    view.render(&target);
    bool flip = false;
    for (auto _ : state) {
        view.setDraft(flip ? first : moved);
        flip = !flip;
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintAfterALayerMoved)->Unit(benchmark::kMillisecond);

}  // namespace
