// The academy header: each background kind painted into 1280 x 320 (the fade
// repaints it while the page scrolls), one fade step of the whole academy page,
// and the page from the development seed's load to its first painted frame.

#include "bench_support.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_detail_page.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using community::CommunityHeaderBackground;
using Kind = community::CommunityHeaderBackgroundKind;

// Runs the event loop until the condition holds, at most five seconds.
template <typename Condition>
bool headerBenchWaitFor(Condition condition) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // running any events, and one that comes true in the last pass still counts. processEvents
    // returns when nothing is pending, so the loop polls instead of sleeping.
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The first source is left null, so the asset folder, whose path is fixed by a macro at build
// time, is the one source of pictures here.
cards::CommunityHeaderPictureSources headerBenchPictures() {
    return {nullptr, std::make_shared<assets::FolderAppAssetStore>(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR))};
}

void BM_HeaderPaint(benchmark::State& state) {
    state.counters["target_paint_ms"] = 3;
    bench::widgetApplication();
    const CommunityHeaderBackground backgrounds[] = {{},
                                                     {Kind::Color, QStringLiteral("tint4")},
                                                     {Kind::Gradient, QStringLiteral("gradient7")},
                                                     {Kind::BuiltInImage, QStringLiteral("2")}};
    // The benchmark argument is the index into this array: 0 is a default background, 1 a color, 2
    // a gradient and 3 a built-in image. DenseRange(0, 3) below must cover exactly these indexes,
    // so a fifth entry needs its end raised to 4.
    const CommunityHeaderBackground& background = backgrounds[state.range(0)];
    cards::CommunityHeaderBackgroundRenderer renderer(headerBenchPictures());
    renderer.resize(1280, 320);
    renderer.setBackground(background, QStringLiteral("星海科幻书院"), std::nullopt, true);
    // Waiting for the picture here keeps its loading out of the paint time. After a timeout
    // SkipWithError keeps the measuring loop from running.
    if (!headerBenchWaitFor([&] { return renderer.isSettled(); })) state.SkipWithError("the picture did not load");
    QImage target(1280, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.paintBackground(painter, QRectF(0, 0, 1280, 320));
        // Ended by hand so that the painter has finished before the clock is read; its destructor
        // would run only after that.
        painter.end();
        // Each pass overwrites the counter, so it shows the last iteration, while the benchmark's
        // own time averages all of them.
        state.counters["paint_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
    state.SetLabel(community::communityHeaderBackgroundKindName(background.kind).toStdString());
}
BENCHMARK(BM_HeaderPaint)->DenseRange(0, 3)->Iterations(20)->Unit(benchmark::kMillisecond);

std::unique_ptr<community::CommunityDetailPage> seedPage(std::shared_ptr<community::CommunityRepository> repository) {
    community::CommunityDetailServices services;
    services.repository = std::move(repository);
    services.pictures = headerBenchPictures();
    auto page = std::make_unique<community::CommunityDetailPage>(std::move(services), QStringLiteral("seed-comm-1"),
                                                                 community::CommunityDetailPageTab::activity);
    // The page is sized but not shown. The fade benchmark shows it because it scrolls; the load
    // benchmark renders it hidden.
    page->resize(1280, 800);
    return page;
}

void BM_FadeStep(benchmark::State& state) {
    state.counters["target_fade_step_ms"] = 8;
    bench::widgetApplication();
    const auto repository = community::QuilloryCommunityRepository::create(nullptr, social::SocialMockMode{true});
    const std::unique_ptr<community::CommunityDetailPage> page = seedPage(repository);
    page->show();
    // Besides the load, this waits until the app bar reports no progress, so that the first step
    // starts from an unfaded header.
    if (!headerBenchWaitFor([&] { return page->shownState() == u"loaded" && page->appBar()->progress() == 0.0; })) {
        state.SkipWithError("the page did not load");
    }
    QScrollBar* bar = page->outerScroll()->verticalScrollBar();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    int offset = 0;
    for (auto _ : state) {
        // Offsets run 6, 12 and so on to 54, then return to 0, so the 30 iterations make three
        // rounds of ten. The value changes on every pass, which makes each setValue a real scroll.
        offset = offset >= 50 ? 0 : offset + 6;
        QElapsedTimer timer;
        timer.start();
        bar->setValue(offset);
        page->render(&frame);
        state.counters["fade_step_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_FadeStep)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_LoadToFirstPaint(benchmark::State& state) {
    state.counters["target_load_to_paint_ms"] = 150;
    bench::widgetApplication();
    const auto repository = community::QuilloryCommunityRepository::create(nullptr, social::SocialMockMode{true});
    // Created once, outside the timing, and of the same 1280 x 800 as the page from seedPage, so
    // the whole page fits in it.
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        // Started before the page is built, so construction, the load and the first rendering all
        // count. The repository is shared by the iterations and its creation does not.
        timer.start();
        const std::unique_ptr<community::CommunityDetailPage> page = seedPage(repository);
        if (!headerBenchWaitFor([&] { return page->shownState() == u"loaded"; })) state.SkipWithError("no load");
        page->render(&frame);
        state.counters["load_to_paint_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_LoadToFirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
