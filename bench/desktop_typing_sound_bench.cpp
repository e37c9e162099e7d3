// A key sound after its style is prepared: the engine's play through the
// QSoundEffect player, from the call until the sound is started (or, without
// an audio device, refused), with the scaled copy of the volume already made.
#include "bench_percentiles.h"
#include "bench_support.h"

#include "features/chapter_page/application/desktop_typing_sound_engine.h"
#include "features/chapter_page/data/qt_typing_sound_player.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace quillory;
using namespace quillory::desktop;
using settings::EditorKeySoundStyle;

namespace {

QString typingSoundBenchKey(EditorKeySoundStyle style) {
    return QStringLiteral("assets/sounds/typing/") + settings::keySoundStyleName(style) + QStringLiteral(".wav");
}

class TypingSoundBenchOutput final : public TypingSoundPlayer {
public:
    explicit TypingSoundBenchOutput(QtTypingSoundPlayer& player) : player_(player) {}
    QCoro::Task<void> prepare(QString assetKey, double volume) override {
        return player_.prepare(std::move(assetKey), volume);
    }
    bool play(double volume) override { return player_.play(volume); }

private:
    QtTypingSoundPlayer& player_;
};

// Name, size and modification time of every file: equal listings mean nothing was written.
QStringList typingSoundBenchListing(const QString& folder) {
    QStringList out;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        out << info.fileName() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

void BM_KeySoundAfterPrepare(benchmark::State& state) {
    state.counters["target_median_ms"] = 5;
    state.counters["target_files_written"] = 0;
    bench::widgetApplication();
    // The no-device diagnostics would flood the output.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir folder(bench::benchFolder(QStringLiteral("typing-sounds")));
    QtTypingSoundPlayer player(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR), folder.filePath(QStringLiteral("copies")));
    TypingSoundBenchOutput output(player);
    DesktopTypingSoundEngine engine(output, typingSoundBenchKey);
    // Preparing writes the volume's copy; the measured keys reuse it.
    QCoro::waitFor(engine.prepare(EditorKeySoundStyle::Typewriter, 0.35));
    const bool started = player.play(0.35);
    const QStringList before = typingSoundBenchListing(player.copiesFolder());
    std::vector<double> micros;
    bool allImmediate = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<void> key = engine.play(EditorKeySoundStyle::Typewriter, 0.35);
        micros.push_back(double(clock.nsecsElapsed()) / 1000.0);
        allImmediate = allImmediate && key.isReady();
    }
    const QStringList after = typingSoundBenchListing(player.copiesFolder());
    qInstallMessageHandler(previous);
    state.counters["median_ms"] = bench::percentile(micros, 0.5) / 1000.0;
    state.counters["p99_ms"] = bench::percentile(micros, 0.99) / 1000.0;
    state.counters["max_ms"] = bench::percentile(micros, 1.0) / 1000.0;
    state.counters["files_written"] = double(after == before ? 0 : 1);
    state.counters["immediate"] = allImmediate ? 1 : 0;
    state.counters["audio_device"] = started ? 1 : 0;
}
BENCHMARK(BM_KeySoundAfterPrepare)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
