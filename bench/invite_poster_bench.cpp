// The invitation poster at its largest: captured at pixel ratio 3 (1080 x 1350
// pixels) and encoded as PNG (`BM_CaptureAndEncode`: the slowest of the runs,
// `capture_ms`), and a new code (another theme and QR code) repainted
// (`BM_NewCodeRepaint`: `repaint_ms`).

#include "bench_support.h"

#include "features/invite/presentation/invite_share_poster.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

invite::InvitePosterContent contentFor(int number) {
    invite::InvitePosterContent content;
    content.inviteCode = QStringLiteral("K%1Q").arg(number);
    content.link = QStringLiteral("https://quillory.example/community-forum-article/9?communityId=3&forumId=4&invite=") +
                   content.inviteCode;
    content.appTitle = QStringLiteral("Quillory 墨笺");
    content.type = number % 2 == 0 ? invite::InviteSharePosterType::community : invite::InviteSharePosterType::friendInvite;
    content.title = QStringLiteral("「雾港书院」邀请你加入");
    content.subtitle = QStringLiteral("和同频写作者一起创作、交流、发现灵感。");
    content.inviterLabel = QStringLiteral("邀请人：林舟");
    content.codeLabel = QStringLiteral("邀请码 · ");
    return content;
}

struct PosterRig {
    PosterRig() : poster(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR)) {
        poster.setContent(contentFor(1));
        poster.resize(360, 450);
        poster.show();
    }
    invite::InviteSharePoster poster;
};


void BM_CaptureAndEncode(benchmark::State& state) {
    state.counters["target_capture_ms"] = 150;
    bench::widgetApplication();
    // One a benchmark: a static poster would outlive the application and crash the exit.
    PosterRig r;
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage captured = r.poster.capture(3);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        captured.save(&buffer, "PNG");
        benchmark::DoNotOptimize(png.size());
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["capture_ms"] = slowest;
}
BENCHMARK(BM_CaptureAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_NewCodeRepaint(benchmark::State& state) {
    state.counters["target_repaint_ms"] = 16;
    bench::widgetApplication();
    // One a benchmark: a static poster would outlive the application and crash the exit.
    PosterRig r;
    double slowest = 0;
    int number = 2;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        r.poster.setContent(contentFor(number++));
        r.poster.repaint();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["repaint_ms"] = slowest;
}
BENCHMARK(BM_NewCodeRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
