// The cover work page on a work whose stored cover has 12 layers (the cover
// of bench_cover_render_bench): from the page made to its first painted
// workbench, with the design read, brought in step and the canvas drawn
// (BM_OpenToFirstPaint); one save through the page: both sized captures,
// the indented JSON, the cover files and the transaction (BM_Save); the
// novel template sheet over the shipped catalogue until every template's
// preview is drawn (BM_TemplateSheetEveryPreview). Run it from a folder on
// the real disk (or set QUILLORY_BENCH_DIR).

#include "bench_cover_twelve_layers.h"
#include "bench_library_workspace.h"
#include "bench_support.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/designer/cover_designer_canvas.h"
#include "features/cover/presentation/work/cover_novel_template_sheet.h"
#include "features/cover/presentation/work/cover_work_page.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <chrono>

using namespace quillory;

namespace {

QString shippedAssetFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/assets"));
}

struct PageSpace {
    bench::BenchLibraryWorkspace space{QStringLiteral("cover-work-page")};
    QWidget window;

    PageSpace() {
        space.insertWork(QStringLiteral("w"), QStringLiteral("星河夜渡"));
        const cover::CoverDesignDraft draft = bench::benchDraft();
        bench::benchWarm(draft);
        test::run(space.workspace->saveWorkCover(QStringLiteral("c1"), cover::CoverLegacyJsonAdapter::toJsonString(draft),
                                                 QByteArray("png"), QByteArray("png"), QStringLiteral("w"),
                                                 json::Json::object()));
        window.resize(1100, 760);
        window.show();
    }

    cover::CoverWorkPage* open() {
        auto* page = new cover::CoverWorkPage(space.workspace, QStringLiteral("w"), {}, {}, &window);
        page->resize(window.size());
        page->show();
        while (page->state().loading) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return page;
    }
};

void BM_OpenToFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    PageSpace s;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        cover::CoverWorkPage* page = s.open();
        page->repaint();
        if (page->canvas() != nullptr) page->canvas()->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        delete page;
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_Save(benchmark::State& state) {
    state.counters["target_time_ms"] = 120;
    bench::widgetApplication();
    PageSpace s;
    cover::CoverWorkPage* page = s.open();
    for (auto _ : state) test::run(page->saveCover());
    delete page;
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TemplateSheetEveryPreview(benchmark::State& state) {
    state.counters["target_time_ms"] = 400;
    bench::widgetApplication();
    const assets::FolderAppAssetStore store(shippedAssetFolder());
    const auto catalog = std::make_shared<cover::CoverLegacyCatalog>(store);
    cover::CoverDesignerController controller(bench::benchDraft());
    int previews = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Both kinds, so every shipped template is drawn once.
        cover::CoverNovelTemplateSheet sheet(catalog, controller, {});
        sheet.resize(600, 560);
        sheet.show();
        while (sheet.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (const char* kind : {"image", "vector"}) {
            sheet.setKind(QString::fromLatin1(kind));
            while (sheet.templates().previewsPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            previews += sheet.templates().rowCount();
            sheet.grid()->viewport()->repaint();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["previews"] = double(previews) / double(state.iterations());
}
BENCHMARK(BM_TemplateSheetEveryPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
