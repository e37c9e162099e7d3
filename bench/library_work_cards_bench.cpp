// Library work cards: a grid of 1,000 cards of works without covers built and
// laid out (nothing is read), and 200 cards whose stored thumbnails (PNG,
// 256 by 384, in cover files on disk) are read, decoded and drawn, from
// building to the first frame with every picture in it.

#include "bench_library_workspace.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_card.h"
#include "core/json.h"

#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Builds grids of work cards, first from works made in memory with no cover services, then from
// works whose covers were saved through the workspace repository. thumbnailPng and benchWork
// derive their content from an index, so each run sees the same data. BenchCardGrid lays the cards
// out in its constructor; the second benchmark must then show the view and pump events until each
// card reports its stored picture. Teardown is kept out of the timing in both.
QByteArray thumbnailPng(int seed) {
    QImage image(256, 384, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The seed shifts red and green: the top left pixel is (0, 0, 0) for seed 0 and (7, 1, 0)
        // for seed 1. Green alone keeps seeds below 256 apart, so the 200 covers all differ.
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x + seed * 7) % 256, (y + seed) % 256, (x ^ y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts vary with the index: work 39 has 39 chapters, work 40 starts again at 0, and work 0 has
// no words either.
library::NouvraWork benchWork(int index) {
    library::NouvraWork work;
    work.id = QStringLiteral("w%1").arg(index);
    work.title = QStringLiteral("Harbour Lights, volume %1").arg(index);
    work.wordCount = 1234 * index;
    work.chapterCount = index % 40;
    work.summary = QStringLiteral("A lamp-keeper walks the cliff road each night and learns whose names the lamps burn on.");
    return work;
}

// The cards in a three-column grid inside a scroll view of a desktop window.
struct BenchCardGrid {
    QScrollArea view;
    // Has no parent until setWidget hands it to view. The layout makes the cards children of grid,
    // so destroying view deletes them all and the pointers in cards own nothing.
    QWidget* grid = new QWidget;
    std::vector<library::LibraryWorkCard*> cards;

    BenchCardGrid(const std::vector<library::NouvraWork>& works, const library::LibraryCoverServices& services) {
        auto* layout = new QGridLayout(grid);
        layout->setSpacing(16);
        cards.reserve(works.size());
        for (std::size_t i = 0; i < works.size(); ++i) {
            auto* card = new library::LibraryWorkCard(works[i], library::NouvraGenre::LongNovel, services,
                                                      {.onTap = [] {}});
            // Fills row by row: card 4 lands in row 1, column 1.
            layout->addWidget(card, int(i / 3), int(i % 3));
            cards.push_back(card);
        }
        view.setWidgetResizable(true);
        view.setWidget(grid);
        view.resize(1280, 800);
        // Runs the layout now instead of on a later event, so its cost falls inside the measured
        // construction.
        layout->activate();
    }
};

void BM_LibraryCardGridWithoutCovers(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    std::vector<library::NouvraWork> works;
    for (int i = 0; i < 1000; ++i) works.push_back(benchWork(i));
    for (auto _ : state) {
        auto grid = std::make_unique<BenchCardGrid>(works, library::LibraryCoverServices{});
        benchmark::DoNotOptimize(grid->grid->sizeHint());
        state.PauseTiming();
        grid.reset();
        // Handles events left over from the teardown while the clock is stopped, so they do not
        // slow the next round.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryCardGridWithoutCovers)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LibraryCardsWithStoredThumbnails(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    bench::widgetApplication();
    bench::BenchLibraryWorkspace space(QStringLiteral("library-cards"));
    std::vector<library::NouvraWork> works;
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("w%1").arg(i);
        space.insertWork(id, benchWork(i).title);
        const QByteArray png = thumbnailPng(i);
        // The same bytes serve as both pictures, and each work gets its own cover id.
        test::run(space.workspace->saveWorkCover(QStringLiteral("c%1").arg(i), QStringLiteral("{}"), png, png, id,
                                           json::Json::object()));
        // Read back after the cover is saved, so the card gets the repository's view of the work;
        // only the title came from benchWork.
        works.push_back(*test::run(space.workspace->getWork(id)));
    }
    const library::LibraryCoverServices services{.repository = space.workspace};
    for (auto _ : state) {
        auto grid = std::make_unique<BenchCardGrid>(works, services);
        grid->view.show();
        const auto allShown = [&grid] {
            return std::all_of(grid->cards.begin(), grid->cards.end(), [](library::LibraryWorkCard* card) {
                return card->cover()->cover()->view() == library::LibraryCoverView::storedPicture;
            });
        };
        while (!allShown()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // grab() renders the view into a pixmap, which brings the drawing of the pictures into the
        // measured time.
        benchmark::DoNotOptimize(grid->view.grab());
        state.PauseTiming();
        grid.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryCardsWithStoredThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
