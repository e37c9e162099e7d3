// The reader screen over a one-million-word book (2,000 chapters of about
// 2,500 Chinese characters) at 1280 x 800: from building the page to its
// first painted page at a saved place in chapter 1,500 (`OpenAtSavedPlace`),
// one tap turn from the command to the painted page, the 180 ms slide left
// out (`TapTurn`), and the resident set after reading through 200 chapters
// page by page (`ReadThrough200Chapters`, counter `resident_mb`).

#include "bench_support.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/application/reader_page_controller.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace quillory::reader;

namespace {

// The page widget and the images it is rendered into share this size, so a painted frame covers
// the whole page.
const QSize kWindow(1280, 800);

// Adds paragraphs until their lengths reach 2,500. The sentence has 33 characters, so a paragraph
// has 3 x 33 + 1 = 100 and a chapter gets 25 of them. The blank lines between paragraphs are not
// counted in `length`.
QString benchChapterText(int index) {
    const QString sentence = QStringLiteral("夜色沉沉，城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。");
    QStringList paragraphs;
    int length = 0;
    for (int i = 0; length < 2500; ++i) {
        // The digit moves on with the chapter and the paragraph, so neighbours differ. Chapters
        // whose indexes differ by a multiple of 10 get the same text.
        const QString paragraph = sentence.repeated(3) + QString::number((index + i) % 10);
        paragraphs << paragraph;
        length += int(paragraph.size());
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

// The whole book in memory, its texts loaded as the reader reaches them.
class BenchBookSource final : public ReaderContentSource {
public:
    // Gives 2,000 chapters with ids and titles but sets no content, so the texts come through
    // `loadChapterContent` in the page's inputs. The ids are the letter `c` and the zero-based
    // index, a form the loader depends on.
    QCoro::Task<ReaderBookSnapshot> loadBook(QString initialChapterId, QString workId) override {
        ReaderBookSnapshot book;
        book.workId = workId;
        book.title = QStringLiteral("长夜");
        book.initialChapterId = initialChapterId;
        book.chapters.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            ReaderChapterSnapshot chapter;
            chapter.id = QStringLiteral("c%1").arg(i);
            chapter.title = QStringLiteral("第%1章").arg(i + 1);
            book.chapters.push_back(std::move(chapter));
        }
        co_return book;
    }
};

// The inputs name chapter `c0`. With `restoreProgress` set, a place stored for work `w` can lead
// elsewhere, which is how one set of inputs serves both the saved-place runs and the read-through
// from an empty store.
ReaderPageInputs benchInputs(std::shared_ptr<ReaderLocalStateRepository> store) {
    ReaderPageInputs inputs;
    inputs.source = std::make_shared<BenchBookSource>();
    inputs.store = std::move(store);
    inputs.workId = QStringLiteral("w");
    inputs.chapterId = QStringLiteral("c0");
    inputs.restoreProgress = true;
    inputs.loadChapterContent = [](QString chapterId, QString) -> QCoro::Task<QString> {
        // Drops the leading `c` and reads the rest as the index, so `c1500` gives 1500. An id
        // without a number after its first letter would give the text of chapter 0, as `toInt`
        // returns 0 on failure.
        co_return benchChapterText(chapterId.mid(1).toInt());
    };
    return inputs;
}

// Both saves are waited for, so style and place are in the store before a page is built on it. The
// work id has to match the one in `benchInputs`.
std::shared_ptr<MemoryReaderLocalStateRepository> storeWithPlaceIn1500() {
    auto store = std::make_shared<MemoryReaderLocalStateRepository>();
    ReaderStyleState style;
    style.customFontFamily = std::nullopt;
    style.fontSize = 24;
    QCoro::waitFor(store->saveStyle(style));
    ReaderProgressSnapshot progress;
    progress.workId = QStringLiteral("w");
    progress.chapterId = QStringLiteral("c1500");
    progress.scrollOffset = 1800;
    progress.updatedAt = 1;
    QCoro::waitFor(store->saveProgress(progress));
    return store;
}

// Waits until the page shows its chapter, then paints it once.
void waitForPaintedPage(ReaderPage& page) {
    // Loading goes on through the event loop, so events must be processed for the state to change.
    // Each pass spends at most about 5 ms before the state is read again.
    while (page.controller().screenState() != ReaderScreenState::reading) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // One more pass handles events that were posted as the state changed, before the frame is
    // rendered.
    QCoreApplication::processEvents();
    QImage frame(kWindow, QImage::Format_ARGB32_Premultiplied);
    page.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

// The second field of `statm` is the resident set in pages: 51,200 pages of 4,096 bytes give 200
// MB. A result of 0 means that the file could not be opened or had too few fields.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_OpenAtSavedPlace(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    const auto store = storeWithPlaceIn1500();
    for (auto _ : state) {
        ReaderPage page(benchInputs(store), {});
        page.resize(kWindow);
        page.show();
        waitForPaintedPage(page);
        // An opening that lands on another chapter would time different work, so it fails the run
        // instead of giving a number.
        if (page.controller().chapterIndex() != 1500) state.SkipWithError("not at the saved chapter");
    }
}
BENCHMARK(BM_OpenAtSavedPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_TapTurn(benchmark::State& state) {
    state.counters["target_time_ms"] = 8;
    quillory::bench::widgetApplication();
    ReaderPage page(benchInputs(storeWithPlaceIn1500()), {});
    page.resize(kWindow);
    page.show();
    waitForPaintedPage(page);
    ReaderPagedChapterView& row = page.contentView().pagedView();
    QImage frame(kWindow, QImage::Format_ARGB32_Premultiplied);
    int direction = 1;
    for (auto _ : state) {
        const int before = row.rawPage();
        // The taps swing between raw page 1 and the last but one: with a highest raw page of 9,
        // the direction turns back at 8 and forward again at 1. In a very short chapter both tests
        // hold, and the second one wins.
        if (before >= row.highestRawPage() - 1) direction = -1;
        if (before <= 1) direction = 1;
        if (direction > 0) {
            page.controller().handleRightTap();
        } else {
            page.controller().handleLeftTap();
        }
        // The slide itself is left out: the turn ends where it settles.
        state.PauseTiming();
        while (row.animating()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The clock starts again once the row is at rest, so the frame shows the settled page and
        // no moment of the slide.
        state.ResumeTiming();
        row.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TapTurn)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ReadThrough200Chapters(benchmark::State& state) {
    state.counters["target_resident_mb"] = 200;
    quillory::bench::widgetApplication();
    for (auto _ : state) {
        ReaderPage page(benchInputs(std::make_shared<MemoryReaderLocalStateRepository>()), {});
        page.resize(kWindow);
        page.show();
        waitForPaintedPage(page);
        QImage frame(kWindow, QImage::Format_ARGB32_Premultiplied);
        for (int chapter = 0; chapter < 200; ++chapter) {
            // Fetched again for each chapter, as `goToChapter` has run since the last reference
            // was taken.
            ReaderPagedChapterView& row = page.contentView().pagedView();
            for (int turn = 0; turn < 6; ++turn) {
                page.controller().handleRightTap();
                while (row.animating()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                row.render(&frame);
            }
            // The next chapter is counted from the controller's own index, not from the loop
            // variable.
            page.controller().goToChapter(page.controller().chapterIndex() + 1);
            waitForPaintedPage(page);
        }
        // Read while the page is still alive, so what the reader holds after the last chapter is
        // part of the figure.
        state.counters["resident_mb"] = residentMegabytes();
    }
}
// One iteration, since a second would start in a process that has already read 200 chapters.
BENCHMARK(BM_ReadThrough200Chapters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
