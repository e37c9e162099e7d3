// The reader's drawer over a one-million-word book (2,000 chapters of about
// 2,500 Chinese characters, none opened yet): the contents built and centred
// on chapter 1,500 until the list stands there (`OpenContentsCentred`); a
// search with no hit over every unopened chapter, each read through the
// chapter loader (`SearchWithoutHit`); a query with 50 hits in the first
// chapter typed into the search tab until its list is laid out
// (`FiftyHitsListed`).

#include "bench_support.h"
#include "features/reader/application/reader_book_search.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_drawer.h"
#include "features/reader/presentation/reader_drawer_search_tab.h"
#include "task_runner.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace quillory::reader;

namespace {

// Sizes both the book and the stored texts, so each chapter id has a text at its index.
constexpr int kChapters = 2000;

// 50 paragraphs of 31 characters and 49 blank lines, 1,648 characters in all. The last digit
// shifts with the chapter, so chapter 3 begins with 3, 4, 5. The sentence must contain neither 月亮门
// nor 灯笼, the two queries used below, or their expected hit counts no longer hold.
QString chapterText(int index) {
    const QString sentence = QStringLiteral("夜色沉沉，城门外的风裹着细雪吹进长街，掌柜的正低头拨着算盘。");
    QStringList paragraphs;
    for (int i = 0; i < 50; ++i) paragraphs << sentence + QString::number((index + i) % 10);
    return paragraphs.join(QStringLiteral("\n\n"));
}

// The texts the loader hands out, kept apart from the book as stored chapters are.
const std::vector<QString>& storedTexts() {
    // Made on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<QString> texts = [] {
        std::vector<QString> made;
        for (int i = 0; i < kChapters; ++i) made.push_back(chapterText(i));
        return made;
    }();
    return texts;
}

// With firstLoaded false no chapter carries text, and a search has to go through the loader for
// each one. With it true, chapter 0 has its text in the snapshot.
std::shared_ptr<const ReaderBookSnapshot> millionWordBook(bool firstLoaded) {
    auto book = std::make_shared<ReaderBookSnapshot>();
    book->workId = QStringLiteral("bench");
    for (int i = 0; i < kChapters; ++i) {
        ReaderChapterSnapshot chapter;
        chapter.id = QStringLiteral("c%1").arg(i);
        chapter.title = QStringLiteral("雪夜");
        if (i == 0 && firstLoaded) {
            // 60 occurrences, more than the 50 a search may list, so the limit is reached inside
            // this chapter. The stored text of chapter 0 lacks them, so the hits can come only
            // from the snapshot.
            chapter.content = QStringLiteral("灯笼").repeated(60) + chapterText(0);
            chapter.contentLoaded = true;
        }
        book->chapters.push_back(chapter);
    }
    return book;
}

// Turns the id back into an index: "c1500" loses its first letter and gives 1500. The index is not
// checked, so ids must keep the form that millionWordBook gives them.
QCoro::Task<QString> loadStored(QString chapterId, QString) {
    co_return storedTexts()[std::size_t(chapterId.mid(1).toInt())];
}

void BM_OpenContentsCentred(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    quillory::bench::widgetApplication();
    const auto book = millionWordBook(false);
    for (auto _ : state) {
        ReaderDrawer drawer({}, {});
        ReaderDrawerInputs inputs;
        inputs.book = book;
        // Must lie far below the first screen of the list, because the wait below ends when the
        // scroll bar leaves 0. A chapter near the top could leave it at 0.
        inputs.chapterIndex = 1500;
        drawer.setInputs(inputs);
        drawer.resize(kReaderDockedDrawerWidth, 800);
        drawer.show();
        QScrollBar* bar = drawer.contentsView()->verticalScrollBar();
        while (bar->value() == 0) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bar->value());
    }
}
BENCHMARK(BM_OpenContentsCentred)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SearchWithoutHit(benchmark::State& state) {
    state.counters["target_time_ms"] = 1000;
    quillory::bench::widgetApplication();
    const auto book = millionWordBook(false);
    // Builds the texts before the loop; otherwise the first search would pay for making 2,000
    // strings.
    storedTexts();
    for (auto _ : state) {
        std::size_t found = 0;
        // Each report overwrites found, so after the run it holds the size of the last list
        // reported, or 0 if there was none.
        const bool finished = quillory::test::run(searchReaderBook(
            book, QStringLiteral("月亮门"), loadStored, [] { return true; },
            [&found](const std::vector<ReaderSearchResult>& results) { found = results.size(); }));
        if (!finished || found != 0) state.SkipWithError("the search found something");
    }
}
BENCHMARK(BM_SearchWithoutHit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FiftyHitsListed(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    quillory::bench::widgetApplication();
    const auto book = millionWordBook(true);
    for (auto _ : state) {
        state.PauseTiming();
        ReaderDrawerSearchTabParams params;
        params.book = book;
        params.loadChapterText = loadStored;
        ReaderDrawerSearchTab tab(params);
        tab.resize(kReaderDockedDrawerWidth, 800);
        tab.show();
        // Lets the first show and layout of the empty tab finish while the clock is stopped.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // Setting the text starts the search, and the loop that follows pumps events until it
        // ends. Had it not started, that loop would stop at once and the count check would fail.
        tab.field()->setText(QStringLiteral("灯笼"));
        while (tab.isRunning()) QCoreApplication::processEvents();
        // One more pass, still timed, so that work queued by the arrival of the results is done
        // too.
        QCoreApplication::processEvents();
        // The 60 occurrences must be cut to exactly the limit; fewer or more both count as an
        // error.
        if (tab.resultsModel().results().size() != std::size_t(kReaderSearchResultLimit)) {
            state.SkipWithError("not 50 hits");
        }
    }
}
BENCHMARK(BM_FiftyHitsListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
