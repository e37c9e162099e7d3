// Character avatars: cropping and resizing a 4,000 x 3,000 JPEG to a
// 200 x 200 PNG, 12 catalogue pictures resolved at once against the local
// server, and one recording into a manifest of 1,000 records.

#include "bench_support.h"
#include "fake_quillory_server.h"
#include "task_runner.h"

#include "core/json.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/presentation/avatar_crop_area.h"
#include "features/story_bible/presentation/story_character_avatar_crop_sheet.h"
#include "platform/preferences/preference_store.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <vector>

using namespace quillory;
using namespace quillory::story_bible;
using quillory::test::FakeQuilloryServer;

namespace {

// Encodes in memory, with no file involved: the buffer writes straight into `bytes`, which holds
// the complete encoded picture once `save` returns. `format` is a Qt format name such as "JPEG" or
// "PNG".
QByteArray avatarBenchEncoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Draws a picture with varying pixels, not one flat colour, so encoding and decoding have real
// work. For 4,000 x 3,000 the ellipse is centred at (2000, 1500) with a radius of 1,000.
QImage avatarBenchPhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, width, height);
    light.setColorAt(0, QColor(40, 90, 160));
    light.setColorAt(1, QColor(240, 190, 120));
    painter.fillRect(image.rect(), light);
    painter.setBrush(QColor(250, 240, 220));
    painter.drawEllipse(QPoint(width / 2, height / 2), height / 3, height / 3);
    return image;
}

// The avatar folder lies inside `folder`, which deletes its contents when destroyed. Callers
// therefore declare the folder before the repository, so that it is destroyed after it.
CharacterAvatarRepositoryServices avatarBenchServices(const QTemporaryDir& folder,
                                                      std::shared_ptr<platform::PreferenceStore> preferences) {
    CharacterAvatarRepositoryServices services;
    services.preferences = std::move(preferences);
    services.avatarFolder = folder.filePath(QStringLiteral("avatars"));
    services.ownFolders = {folder.path()};
    return services;
}

// A QCoro task starts running when it is created, so these are already under way and awaiting them
// in turn only collects the results. The vector is taken by value so that the coroutine itself
// owns the tasks while it is suspended.
QCoro::Task<int> avatarBenchResolveAll(std::vector<QCoro::Task<QString>> tasks) {
    int resolved = 0;
    for (QCoro::Task<QString>& task : tasks) {
        const QString path = co_await task;
        // A result that is still a web address means the picture was not stored locally, so it is
        // not counted.
        if (!path.startsWith(QStringLiteral("http"))) ++resolved;
    }
    co_return resolved;
}

// As the crop sheet does: the crop area over the picture and its first
// paint, the middle square chosen, then the crop's decode and conversion.
void BM_CropAndResizeLargeJpeg(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    // Encoded once, outside the loop, so drawing and compressing the large picture are not timed.
    const QByteArray jpeg = avatarBenchEncoded(avatarBenchPhoto(4000, 3000), "JPEG");
    for (auto _ : state) {
        // Built anew in each round from the JPEG bytes, so no round starts from a picture an
        // earlier area had prepared.
        AvatarCropArea area(AvatarCropPicture(jpeg), 1.0);
        area.setFixedSize(432, 320);
        benchmark::DoNotOptimize(area.grab().width());
        // The largest centred square of the picture: full height 3,000, with (4000 - 3000) / 2 =
        // 500 left over on each side.
        area.setFrame(QRectF(500, 0, 3000, 3000));
        const QByteArray png =
            StoryCharacterAvatarCropView::convertCrop(area.picture(), area.cropRegion(), QSize(200, 200));
        if (png.isEmpty()) state.SkipWithError("the crop did not decode");
    }
}
BENCHMARK(BM_CropAndResizeLargeJpeg)->Unit(benchmark::kMillisecond);

void BM_TwelveConcurrentResolutions(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    bench::application();
    FakeQuilloryServer server;
    const QByteArray png = avatarBenchEncoded(avatarBenchPhoto(400, 400), "PNG");
    QTemporaryDir folder(bench::benchFolder(QStringLiteral("avatar-resolve")));
    CharacterAvatarRepository repository(
        avatarBenchServices(folder, std::make_shared<platform::MemoryPreferenceStore>()));
    // Part of every picture path, so no address repeats: round 0 asks for /pics/0-0.png to
    // /pics/0-11.png, round 1 for /pics/1-0.png onwards. A repeated address could be answered from
    // what the repository had stored before.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> urls;
        for (int i = 0; i < 12; ++i) {
            const QString path = QStringLiteral("/pics/%1-%2.png").arg(round).arg(i);
            FakeQuilloryServer::Reply reply = FakeQuilloryServer::answer(200, png);
            reply.contentType = "image/png";
            // Queued before any request is made, and while the timer is paused.
            server.enqueue(QStringLiteral("GET"), path, reply);
            urls.push_back(server.apiBaseUrl() + path);
        }
        ++round;
        state.ResumeTiming();
        std::vector<QCoro::Task<QString>> tasks;
        // Each call starts its lookup at once, which is what makes the twelve overlap. `urls`
        // stays alive until all are collected below.
        for (const QString& url : urls) tasks.push_back(repository.resolveLocalAvatarUri(url));
        const int resolved = test::run(avatarBenchResolveAll(std::move(tasks)));
        if (resolved != 12) state.SkipWithError("a picture was not stored");
    }
}
BENCHMARK(BM_TwelveConcurrentResolutions)->Unit(benchmark::kMillisecond);

// A character avatar kept locally (no upload service) into a long manifest.
void BM_RecordIntoLargeManifest(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    bench::application();
    QTemporaryDir folder(bench::benchFolder(QStringLiteral("avatar-manifest")));
    auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
    json::Json records = json::Json::array();
    for (int i = 0; i < 1000; ++i) {
        records.push_back({{"remoteUrl", QStringLiteral("https://cdn.example/a/%1.png").arg(i).toStdString()},
                           {"localPath", QStringLiteral("/data/avatars/avatar_%1.png").arg(i).toStdString()},
                           {"createdAt", "2026-01-01T10:00:00.000"}});
    }
    // Serialised once; each round writes this same text back.
    const QString manifest = json::dumpCompactText(records);
    // Shares the preference store with this function, so the manifest written in the loop is the
    // one the repository works on.
    CharacterAvatarRepository repository(avatarBenchServices(folder, preferences));
    const QByteArray png = avatarBenchEncoded(avatarBenchPhoto(200, 200), "PNG");
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the manifest back to 1,000 records, since each upload adds to it and later rounds
        // would otherwise meet a longer one.
        preferences->write(CharacterAvatarRepository::kManifestKey, manifest);
        state.ResumeTiming();
        const QString path = test::run(repository.uploadAvatarImage(png, QStringLiteral("a.png")));
        benchmark::DoNotOptimize(path.size());
    }
}
BENCHMARK(BM_RecordIntoLargeManifest)->Unit(benchmark::kMillisecond);

}  // namespace
