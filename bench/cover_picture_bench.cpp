// The covers from outside at their largest: a 4000 x 6000 JPEG saved as the
// flat cover of a work (SaveFlatCoverLargeJpeg) and only rendered
// (RenderFlatCoverLargeJpeg), each with the longest event-loop stall seen by
// a 1 ms heartbeat as a counter, and a 20 MiB photo prepared as a submission
// cover (PrepareSubmissionCover).

#include "bench_support.h"
#include "task_runner.h"

#include "bench_library_workspace.h"

#include "features/cover/application/cover_flat_cover.h"
#include "features/cover/data/cover_image_preprocessor.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace quillory;

namespace {

// Encodes in memory, so no disk access is involved. A quality of -1 leaves the choice to the
// format's default, as the PNG caller does.
QByteArray cpbEncoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A photo-like picture: gradients with noise, so JPEG keeps it large.
QImage cpbPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels, and so the same encoded input, in every run.
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid;
        // another format would need different pixel access.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 noise = random.generate();
            // One random number serves all three channels through separate bits. Red and green
            // wrap past 255 instead of clamping: at x = 3999 of 4000 the gradient is 254, and
            // noise of 63 gives 317, stored as 61. Blue is noise alone.
            line[x] = qRgb((x * 255 / width + int(noise & 63)) & 255, (y * 255 / height + int((noise >> 8) & 63)) & 255,
                           int((noise >> 16) & 255));
        }
    }
    return image;
}

void SaveFlatCoverLargeJpeg(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    state.counters["target_stall_ms"] = 16;
    quillory::bench::application();
    const QByteArray jpeg = cpbEncoded(cpbPhoto(4000, 6000), "jpeg", 85);
    double worstStall = 0;
    for (auto _ : state) {
        // Creating the workspace and inserting the work happen while the timing is paused. Each
        // iteration gets a new workspace, so every save is the first cover of its work.
        state.PauseTiming();
        bench::BenchLibraryWorkspace space(QStringLiteral("cover-picture-bench"));
        space.insertWork(QStringLiteral("w"), QStringLiteral("Cover"));
        const std::shared_ptr<story::StoryWorkspaceRepository> workspace = space.workspace;
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 stall = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        state.ResumeTiming();
        heartbeat.start();
        // The clock has been running since before the timer was set up; starting the first gap
        // here keeps that setup out of the stall.
        lastTick = clock.elapsed();
        // run() has to keep the event loop turning while the save is pending, since the heartbeat
        // can tick only then.
        test::run(cover::saveFlatCover(workspace, QStringLiteral("w"), jpeg, QStringLiteral("upload")));
        heartbeat.stop();
        worstStall = std::max(worstStall, double(stall));
    }
    // The worst gap of all iterations, not an average, so a single long stall is not hidden.
    state.counters["stall_ms"] = worstStall;
}
BENCHMARK(SaveFlatCoverLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pictures alone, without the repository's save: how much of the above is the rendering.
void RenderFlatCoverLargeJpeg(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    state.counters["target_stall_ms"] = 16;
    quillory::bench::application();
    const QByteArray jpeg = cpbEncoded(cpbPhoto(4000, 6000), "jpeg", 85);
    double worstStall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 stall = 0;
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        heartbeat.start();
        // A coroutine lambda's captures live in the lambda object, not in the coroutine frame.
        // Naming it keeps the reference to jpeg valid until run() has finished; a temporary could
        // be gone after the first suspension.
        const auto render = [&jpeg]() -> QCoro::Task<void> {
            QFuture<cover::FlatCoverPictures> rendering = cover::renderFlatCoverPictures(jpeg);
            // The pictures are dropped; only the time until they are ready and the heartbeat's
            // gaps matter here.
            co_await rendering;
        };
        test::run(render());
        heartbeat.stop();
        worstStall = std::max(worstStall, double(stall));
    }
    state.counters["stall_ms"] = worstStall;
}
BENCHMARK(RenderFlatCoverLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrepareSubmissionCover(benchmark::State& state) {
    state.counters["target_time_ms"] = 1500;
    quillory::bench::application();
    // Noise as PNG stays near 3 bytes a pixel: about 20 MiB at 2600 x 2600.
    QByteArray photo = cpbEncoded(cpbPhoto(2600, 2600), "png", -1);
    // How well the noise compresses decides the size, so a photo over the preprocessor's limit is
    // made again smaller: 6,250,000 pixels instead of 6,760,000, about 7.5 percent fewer.
    if (photo.size() > cover::CoverImagePreprocessor::kMaxInputBytes) photo = cpbEncoded(cpbPhoto(2500, 2500), "png", -1);
    // Reports the size really used, which shows which of the two photos was measured.
    state.counters["input_mib"] = double(photo.size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            test::run(cover::kSubmissionCoverPreprocessor.prepare(photo, QStringLiteral("photo.png"))).bytes.size());
    }
}
BENCHMARK(PrepareSubmissionCover)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
