// The reader's style sheets at 1280 x 800 over an open chapter of 3,000
// paragraphs (150,000 characters): one font-size step of the quick
// typesetting sheet, from the press to the repainted page, the chapter cut
// into pages again, never from the kept paginations (`FontSizeStep`); one step of the brightness slider to
// the repainted page under its veil (`BrightnessStep`); opening the quick
// typesetting sheet with the font list already read, until its font cards
// are there (`OpenQuickSheetWarm`).

#include "bench_support.h"
#include "features/cover/application/cover_font_service.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_brightness_sheet.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_quick_typeset_sheet.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_panel.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QSlider>

#include <benchmark/benchmark.h>

using namespace quillory::reader;

namespace {

const QSize kWindow(1280, 800);

// An unset variable and an empty one both lead to the default folder, which is found from the
// program's own folder and not from the working directory. `applicationDirPath` needs the
// application object, so `widgetApplication` has to run before a `BenchReader` is made.
QString assetFolder() {
    const QString overridden = qEnvironmentVariable("QUILLORY_ASSET_FOLDER");
    return overridden.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(u"../data/assets"_qs)
                                : overridden;
}

// One long chapter of 3,000 paragraphs, 150,000 characters.
class LongChapterSource final : public ReaderContentSource {
public:
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("长夜");
        book.initialChapterId = initialChapterId;
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c0");
        chapter.title = QStringLiteral("第1章");
        const QString sentence = QStringLiteral("夜色沉沉，城门外的风裹着细雪吹进长街。");
        QStringList paragraphs;
        for (int i = 0; i < 3000; ++i) paragraphs << sentence.repeated(2).left(49) + QString::number(i % 10);
        chapter.content = paragraphs.join(QStringLiteral("\n\n"));
        // Marks the text as already present. The inputs of `BenchReader` set no
        // `loadChapterContent`, so the chapter has to arrive complete with the book.
        chapter.contentLoaded = true;
        book.chapters.push_back(std::move(chapter));
        co_return book;
    }
};

// The constructor returns with the chapter open, the style set and the pages cut, so none of that
// falls into a timed loop. A benchmark then shows a sheet, gets it from `waitForSheet`, and ends
// with `closeSheet` on the task that showed it.
struct BenchReader {
    BenchReader()
        : assets(assetFolder()),
          catalog(assets),
          loader(catalog, assets),
          fonts(std::make_shared<quillory::cover::CoverFontService>(catalog, loader)) {
        // Waited for before the page exists, so the page is given a font service that has finished
        // its initialisation.
        QCoro::waitFor(fonts->initialize());
        ReaderPageInputs inputs;
        inputs.source = std::make_shared<LongChapterSource>();
        inputs.store = std::make_shared<MemoryReaderLocalStateRepository>();
        inputs.workId = QStringLiteral("w");
        inputs.chapterId = QStringLiteral("c0");
        ReaderPageDependencies dependencies;
        dependencies.fonts = fonts;
        // The page receives plain pointers to `loader` and `assets`, which stay members of this
        // object; the pointers hold good only while it lives and stays in place.
        dependencies.fontLoader = &loader;
        dependencies.assets = &assets;
        dependencies.backgroundImages = std::make_shared<quillory::appearance::AppBackgroundImages>(assetFolder());
        page = std::make_unique<ReaderPage>(std::move(inputs), std::move(dependencies));
        page->resize(kWindow);
        page->show();
        while (page->controller().screenState() != ReaderScreenState::reading) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Starts from the page's current state and changes two fields, so the other style values
        // stay as the page has them.
        ReaderStyleState style = page->controller().styleState();
        style.customFontFamily = std::nullopt;
        style.fontSize = 24;
        page->controller().style().updateState(style);
        settle();
    }

    // Runs the event loop until the content view reports its pagination settled, then once more
    // for events posted by the last step. Call it after a change of size or style and before
    // `paint`, which does not wait for new pages.
    void settle() {
        while (!page->contentView().paginationSettled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }

    // Renders the current page view by itself, without the rest of the page widget.
    void paint() {
        page->contentView().pagedView().currentPageView().render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }

    // Null when no panel is open. `closeSheet` uses this both to find the panel and to see that it
    // is gone.
    quillory::app::AppPanelLayer* layer() const { return page->findChild<quillory::app::AppPanelLayer*>(); }

    // A sheet need not exist yet when the call that shows it returns, so events are processed
    // until a child of this type turns up.
    template <typename Sheet>
    Sheet* waitForSheet() {
        Sheet* sheet = nullptr;
        while ((sheet = page->findChild<Sheet*>()) == nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return sheet;
    }

    // Finishing the layer without a result lets the showing task end, and the task is then waited
    // for and used up by the move. The last loop waits until the layer has left the page, so a
    // later search cannot find the old sheet.
    void closeSheet(QCoro::Task<void>& showing) {
        if (quillory::app::AppPanelLayer* open = layer()) open->finish(std::nullopt);
        QCoro::waitFor(std::move(showing));
        while (layer() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The order of these members matters. Each of the first four is built from those above it, and
    // `page` comes after them so that it is destroyed while the loader and the assets it points to
    // still exist.
    quillory::assets::FolderAppAssetStore assets;
    quillory::appearance::AppFontCatalog catalog;
    quillory::appearance::RuntimeFontLoader loader;
    std::shared_ptr<quillory::cover::CoverFontService> fonts;
    std::unique_ptr<ReaderPage> page;
    QImage frame{kWindow, QImage::Format_ARGB32_Premultiplied};
};

void BM_FontSizeStep(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    quillory::bench::widgetApplication();
    BenchReader reader;
    QCoro::Task<void> showing = reader.page->showTypesetSheet();
    auto* sheet = reader.waitForSheet<ReaderQuickTypesetSheet>();
    int delta = 1;
    int width = kWindow.width();
    for (auto _ : state) {
        // A width not seen before, so the step cannot reuse a kept pagination.
        state.PauseTiming();
        // Over 20 iterations the width goes from 1279 down to 1260. The pages for the new width
        // are cut here with the clock stopped, which leaves the font step's own pagination to be
        // timed.
        reader.page->resize(--width, kWindow.height());
        reader.settle();
        state.ResumeTiming();
        sheet->adjustFontSize(delta);
        // The step is timed up to the end of the new pagination, not just to the return of
        // `adjustFontSize`.
        reader.settle();
        reader.paint();
        // Steps up and down in turn, so the size stays near 24 however many iterations run.
        delta = -delta;
    }
    reader.closeSheet(showing);
}
BENCHMARK(BM_FontSizeStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_BrightnessStep(benchmark::State& state) {
    state.counters["target_time_ms"] = 8;
    quillory::bench::widgetApplication();
    BenchReader reader;
    QCoro::Task<void> showing = reader.page->showBrightnessSheet();
    auto* sheet = reader.waitForSheet<ReaderBrightnessSheet>();
    QSlider* slider = sheet->brightnessSlider();
    int step = 0;
    for (auto _ : state) {
        // Starts 10 steps below the top and goes one lower each time, so 100 iterations end 109
        // below it. The value must change on every pass, because a slider does not report a value
        // it already has.
        slider->setValue(ReaderBrightnessSheet::kSliderSteps - 10 - (step++ % 400));
        QCoreApplication::processEvents();
        // Renders the whole page widget instead of calling `paint`, which would leave out what
        // lies over the page view.
        reader.page->render(&reader.frame);
        benchmark::DoNotOptimize(reader.frame.constBits());
    }
    reader.closeSheet(showing);
}
BENCHMARK(BM_BrightnessStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void BM_OpenQuickSheetWarm(benchmark::State& state) {
    state.counters["target_time_ms"] = 60;
    quillory::bench::widgetApplication();
    BenchReader reader;
    for (auto _ : state) {
        QCoro::Task<void> showing = reader.page->showTypesetSheet();
        auto* sheet = reader.waitForSheet<ReaderQuickTypesetSheet>();
        while (!sheet->areFontOptionsReady()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        // Closing is not timed, but it has to be complete before the next pass: a sheet still on
        // its way out would be found at once by `waitForSheet`, and the opening would seem to take
        // no time.
        state.PauseTiming();
        reader.closeSheet(showing);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenQuickSheetWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
