// Appearance: the first on-demand load of the 15 MB CJK font (read, register,
// first text measured in it), a warm lookup of a loaded font, and one repaint
// of a full-HD window background once its picture is cached.
// The assets come from "data/assets" of the build (QUILLORY_ASSET_FOLDER overrides).

#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_root_background.h"
#include "shared/appearance/app_theme_presets.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace quillory::appearance;

namespace {

QApplication& application() { return quillory::bench::widgetApplication(); }

QString assetFolder() {
    const QString overridden = qEnvironmentVariable("QUILLORY_ASSET_FOLDER");
    return overridden.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(u"../data/assets"_qs)
                                : overridden;
}

// The shipped assets, with a catalogue whose one entry is the LXGW file under
// an id the loader does load on demand.
class BenchAssets final : public quillory::assets::AppAssetStore {
public:
    BenchAssets() : folder_(assetFolder()) {}

    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        if (assetPath == QLatin1StringView(kFontCatalogAsset)) {
            co_return QByteArray(
                R"([{"id": "cjkbench", "family": "cjkbench", "asset": "assets/fonts/LXGWWenKai-Regular.ttf"}])");
        }
        const QByteArray bytes = co_await folder_.readBytes(assetPath);
        co_return bytes;
    }

private:
    quillory::assets::FolderAppAssetStore folder_;
};

const QString kSample = u"夜色渐深，雨声敲窗。The night grew late."_qs;

void FirstLoadOfCjkFont(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    application();
    const BenchAssets assets;
    for (auto _ : state) {
        AppFontCatalog catalog(assets);
        RuntimeFontLoader loader(catalog, assets);
        const std::optional<QString> family = quillory::test::run(loader.ensureFamily(u"cjkbench"_qs));
        if (!family) {
            state.SkipWithError("the CJK font did not load");
            return;
        }
        QFont font(*family);
        font.setPixelSize(16);
        benchmark::DoNotOptimize(QFontMetrics(font).horizontalAdvance(kSample));
    }
}
// Each run registers the file once more, so a few runs are enough.
BENCHMARK(FirstLoadOfCjkFont)->Unit(benchmark::kMillisecond)->Iterations(8);

void WarmLookup(benchmark::State& state) {
    state.counters["target_time_ms"] = 1;
    application();
    const BenchAssets assets;
    AppFontCatalog catalog(assets);
    RuntimeFontLoader loader(catalog, assets);
    quillory::test::run(loader.ensureFamily(u"cjkbench"_qs));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillory::test::run(loader.ensureFamily(u"cjkbench"_qs)));
        benchmark::DoNotOptimize(loader.familyFor(u"cjkbench"_qs));
    }
}
BENCHMARK(WarmLookup)->Unit(benchmark::kMicrosecond);

void BackgroundRepaint1080p(benchmark::State& state) {
    state.counters["target_time_ms"] = 4;
    application();
    AppBackgroundImages images(assetFolder());
    AppRootBackground view(images, nullptr);
    const AppThemePreset& preset = AppThemePresets::byId(u"warm_paper");
    view.setTokens(preset.tokens);
    view.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    // The first paint decodes and scales the picture.
    view.render(&target);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BackgroundRepaint1080p)->Unit(benchmark::kMillisecond);

}  // namespace
