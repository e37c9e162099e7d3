// Character lists: one paint of an 800 x 600 viewport over a grid of 300
// characters and over the long detailed list, their avatar pictures cached
// (BM_PaintGridViewport, BM_PaintDetailedListViewport); 300 distinct
// 512 x 512 local avatars arriving for a grid, with the longest time the
// event loop was held while they were read and decoded (BM_ArrivingAvatars,
// counter max_stall_ms, beside the thread's own CPU time in that gap and
// the most it spent in any gap).

#include "bench_support.h"

#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/character_profile_list_model.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace quillory;
using namespace quillory::story_bible;

namespace {

QByteArray benchAvatarPng(int index, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    for (int y = 0; y < side; y += 16) {
        for (int x = (y / 16) % 2 * 16; x < side; x += 32) image.setPixel(x, y, qRgb(index % 256, x % 256, y % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::vector<story::StoryCharacterProfile> benchProfiles(const QString& folder, int count, bool write) {
    std::vector<story::StoryCharacterProfile> profiles;
    for (int i = 0; i < count; ++i) {
        story::StoryCharacterProfile profile;
        profile.characterBlockId = QStringLiteral("c%1").arg(i);
        profile.name = QStringLiteral("角色 %1").arg(i);
        profile.roleTier = static_cast<story::StoryCharacterRoleTier>(i % 3);
        profile.tags = {QStringLiteral("剑修"), QStringLiteral("复仇线")};
        profile.summary = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案。").repeated(i % 3 + 1);
        const QString path = folder + QStringLiteral("/avatar-%1.png").arg(i);
        if (write) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(benchAvatarPng(i, 512));
        }
        profile.avatarUri = path;
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

void readAvatarFiles() {
    CharacterAvatarPictures::shared().setLocalReader([](const QString& path) -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    });
}

// Every row's picture ready.
void waitForPictures(const CharacterProfileListModel& model) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        bool all = true;
        for (int row = 0; row < model.rowCount() && all; ++row) {
            all = model.index(row).data(CharacterProfileListModel::AvatarPictureRole).isValid();
        }
        if (all) return;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

struct BenchFolder {
    QTemporaryDir dir;
    std::vector<story::StoryCharacterProfile> profiles = benchProfiles(dir.path(), 300, true);
};

BenchFolder& benchFolder() {
    static BenchFolder folder;
    return folder;
}

void BM_PaintGridViewport(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    bench::widgetApplication();
    readAvatarFiles();
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto* grid = new CharacterGridList(benchFolder().profiles, 52, {});
    scroll.setWidget(grid);
    scroll.resize(800, 600);
    scroll.show();
    waitForPictures(*grid->profileModel());
    for (auto _ : state) {
        benchmark::DoNotOptimize(scroll.viewport()->grab());
    }
}
BENCHMARK(BM_PaintGridViewport)->Unit(benchmark::kMillisecond);

void BM_PaintDetailedListViewport(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    bench::widgetApplication();
    readAvatarFiles();
    CharacterDetailedListView list(benchFolder().profiles, 48, {});
    list.resize(800, 600);
    list.show();
    waitForPictures(*list.profileModel());
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.viewport()->grab());
    }
}
BENCHMARK(BM_PaintDetailedListViewport)->Unit(benchmark::kMillisecond);

void BM_ArrivingAvatars(benchmark::State& state) {
    state.counters["target_max_stall_ms"] = 16;
    bench::widgetApplication();
    readAvatarFiles();
    double worst = 0;
    double worstCpu = 0;
    double busiestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh folder each round: new addresses, nothing cached.
        QTemporaryDir dir;
        std::vector<story::StoryCharacterProfile> profiles = benchProfiles(dir.path(), 300, true);
        state.ResumeTiming();
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto* grid = new CharacterGridList(profiles, 52, {});
        scroll.setWidget(grid);
        scroll.resize(800, 600);
        scroll.show();
        // The grid's first frame is the page's opening, timed with the
        // library page; the stalls counted are those of the arrivals.
        QApplication::processEvents();
        // Ask for every row's picture, as a scroll through the whole grid would.
        for (int row = 0; row < grid->profileModel()->rowCount(); ++row) {
            grid->profileModel()->index(row).data(CharacterProfileListModel::AvatarPictureRole);
        }
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        double lastCpu = bench::threadCpuMilliseconds();
        double stall = 0;
        double stallCpu = 0;
        double busiest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double cpu = bench::threadCpuMilliseconds();
            const double gap = double(now - last) / 1e6;
            if (gap > stall) {
                stall = gap;
                stallCpu = cpu - lastCpu;
            }
            busiest = std::max(busiest, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        ticker.start();
        waitForPictures(*grid->profileModel());
        if (stall > worst) {
            worst = stall;
            worstCpu = stallCpu;
        }
        busiestGap = std::max(busiestGap, busiest);
    }
    state.counters["max_stall_ms"] = worst;
    // What the event loop's thread itself ran in that longest gap, and the
    // most it ran in any one gap: a stall far above both is the thread
    // waiting for a core, not work of its own.
    state.counters["max_stall_cpu_ms"] = worstCpu;
    state.counters["max_gap_cpu_ms"] = busiestGap;
}
BENCHMARK(BM_ArrivingAvatars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
