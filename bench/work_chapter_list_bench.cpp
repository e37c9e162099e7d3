// The chapter list of a work page over a work of 5,000 chapters, from the
// real database's chapter stream: the first page of 200 tiles from the
// list's creation to its painted window, one load-more press, and a chapter
// added elsewhere until the list shows it. The counters hold how often the
// display numbering was built for each delivered list.

#include "bench_library_workspace.h"
#include "bench_percentiles.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/library/presentation/library_work_chapter_list.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

constexpr int kChapterListBenchChapters = 5000;

QCoro::Task<void> fillChapterListBench(database::AppDatabase& db, QString workId, database::Transaction& tx) {
    std::vector<database::StoryChaptersCompanion> chapters;
    chapters.reserve(kChapterListBenchChapters);
    for (int i = 0; i < kChapterListBenchChapters; ++i) {
        chapters.push_back({.id = QStringLiteral("c%1").arg(i, 5, 10, QLatin1Char('0')),
                            .workId = workId,
                            .kind = i == 0 ? QStringLiteral("preface") : QStringLiteral("chapter"),
                            .title = QStringLiteral("The lamp on the cliff road, night %1").arg(i),
                            .sortOrder = i,
                            .wordCount = 3000 + i,
                            .createdAt = 1000,
                            .updatedAt = 1000 + i});
    }
    QCoro::Task<void> inserting = db.insertAll(std::move(chapters), &tx);
    co_await inserting;
}

// A long novel of 5,000 chapter rows (a preface first); the list reads rows only.
struct ChapterListBenchSpace {
    bench::BenchLibraryWorkspace library{QStringLiteral("work-chapter-list")};
    QString workId = QStringLiteral("w1");

    ChapterListBenchSpace() {
        library.insertWork(workId, QStringLiteral("Harbour Lights"));
        database::AppDatabase* target = library.db.get();
        const QString work = workId;
        auto fill = [target, work](database::Transaction& tx) { return fillChapterListBench(*target, work, tx); };
        test::run(library.db->transaction(fill));
    }
};

// The list in a scroll view of a desktop window, as the work page holds it.
struct ChapterListBenchView {
    QScrollArea view;
    library::LibraryWorkChapterList* list;

    ChapterListBenchView(const ChapterListBenchSpace& space, bool descending) {
        library::LibraryWorkChapterListInputs inputs;
        inputs.repository = space.library.workspace;
        inputs.workId = space.workId;
        inputs.preferDescendingSort = descending;
        inputs.autoChapterNumbering = true;
        inputs.onTapChapter = [](const library::NouvraChapter&) {};
        inputs.onEditChapter = [](const library::NouvraChapter&) {};
        inputs.onDeleteChapter = [](const library::NouvraChapter&) {};
        list = new library::LibraryWorkChapterList(std::move(inputs));
        view.setWidgetResizable(true);
        view.setWidget(list);
        view.resize(1280, 800);
        view.show();
    }

    void waitForList() const {
        while (list->lastChapters() == nullptr) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // Laid out and the visible part painted.
    void settle() {
        list->layout()->activate();
        view.viewport()->repaint();
    }
};

void BM_WorkChapterListFirstPage(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    ChapterListBenchSpace space;
    int builds = 0;
    for (auto _ : state) {
        auto view = std::make_unique<ChapterListBenchView>(space, true);
        view->waitForList();
        view->settle();
        state.PauseTiming();
        if (view->list->shownChapterIds().size() != library::LibraryWorkChapterList::kPageSize) {
            state.SkipWithError("the first page is not 200 tiles");
        }
        builds = view->list->numberingBuilds();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["numbering_builds"] = builds;
}
BENCHMARK(BM_WorkChapterListFirstPage)->Apply([](benchmark::internal::Benchmark* b) {
    bench::withPercentiles(b, 15);
});

void BM_WorkChapterListLoadMore(benchmark::State& state) {
    state.counters["target_time_ms"] = 120;
    bench::widgetApplication();
    ChapterListBenchSpace space;
    int builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<ChapterListBenchView>(space, true);
        view->waitForList();
        view->settle();
        state.ResumeTiming();
        view->list->loadMore();
        view->settle();
        state.PauseTiming();
        if (view->list->shownChapterIds().size() != 2 * library::LibraryWorkChapterList::kPageSize) {
            state.SkipWithError("load more did not show 400 tiles");
        }
        builds = view->list->numberingBuilds();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["numbering_builds"] = builds;
}
BENCHMARK(BM_WorkChapterListLoadMore)->Apply([](benchmark::internal::Benchmark* b) {
    bench::withPercentiles(b, 15);
});

// From the commit of a renamed chapter to the list laid out again: the
// stream's run over 5,000 rows, the numbering and the kept tiles refreshed.
void BM_WorkChapterListRedelivery(benchmark::State& state) {
    state.counters["target_numbering_builds_per_list"] = 1;
    bench::widgetApplication();
    ChapterListBenchSpace space;
    ChapterListBenchView view(space, true);
    view.waitForList();
    view.settle();
    int deliveries = 1;
    QObject::connect(view.list, &library::LibraryWorkChapterList::chaptersShown, [&deliveries] { ++deliveries; });
    int round = 0;
    for (auto _ : state) {
        const int before = deliveries;
        QElapsedTimer clock;
        clock.start();
        test::run(space.library.workspace->renameChapter(QStringLiteral("c04999"),
                                                         QStringLiteral("Renamed %1").arg(++round)));
        while (deliveries == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        view.settle();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["deliveries"] = deliveries;
    state.counters["numbering_builds"] = view.list->numberingBuilds();
    state.counters["numbering_builds_per_list"] = double(view.list->numberingBuilds()) / deliveries;
}
BENCHMARK(BM_WorkChapterListRedelivery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
