// The built-in cover catalogues and a collection page's save: all seven
// catalogue loaders over a fresh asset store reading the build's
// "data/assets" (BM_LoadAllCatalogues), and one save of a chosen picture as
// the collection pages make it: both sized captures, the compact JSON and
// saveWorkCover into cover files on disk (BM_CollectionSave; run it from a
// folder on the real disk, or set QUILLORY_BENCH_DIR).

#include "bench_library_workspace.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/routes/cover_route_workflow.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QDir>

using namespace quillory;

namespace {

QString catalogueAssetFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/assets"));
}

void BM_LoadAllCatalogues(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    bench::widgetApplication();
    qsizetype entries = 0;
    for (auto _ : state) {
        // A fresh store each time, so every file is read and decoded again.
        const assets::FolderAppAssetStore store(catalogueAssetFolder());
        const cover::CoverLegacyCatalog catalog(store);
        entries = test::run(catalog.loadPictures()).size() + test::run(catalog.loadGradients()).size() +
                  test::run(catalog.loadFonts()).size() + test::run(catalog.loadIcons()).size() +
                  test::run(catalog.loadLayouts()).size() + test::run(catalog.loadNovelLayouts()).size() +
                  test::run(catalog.loadGradientPresets()).size();
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_LoadAllCatalogues)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CollectionSave(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    const assets::FolderAppAssetStore store(catalogueAssetFolder());
    cover::CoverImageResolver pictures(cover::CoverImageResolver::Sources{.assets = &store});
    const cover::CoverLegacyCatalog catalog(store);
    bench::BenchLibraryWorkspace space(QStringLiteral("cover-catalogue"));
    space.insertWork(QStringLiteral("w"), QStringLiteral("Harbour Lights"));
    const cover::CoverRouteWorkflow workflow(space.workspace, QStringLiteral("w"));
    const QList<cover::CoverLegacyCatalogItem> items = test::run(catalog.loadPictures());
    QStringList paths;
    for (const cover::CoverLegacyCatalogItem& item : items) {
        if (item.previewAssetPath) paths << *item.previewAssetPath;
    }
    const cover::CoverDesignDraft base = test::run(workflow.loadDraft());
    int index = 0;
    for (auto _ : state) {
        const QString path = paths.at(index++ % paths.size());
        state.PauseTiming();
        const cover::CoverDesignDraft next = cover::CoverDraftWorkflow::applyBackgroundImage(base, path);
        state.ResumeTiming();
        test::run(workflow.saveDraft(next, QStringLiteral("au-cover-008-picture-") + path));
    }
}
BENCHMARK(BM_CollectionSave)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
