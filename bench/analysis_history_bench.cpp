// The analysis history through the real database on disk:
// - a work with 500 runs of both modes: the run list and the page's first
//   painted frame over it (`RunListAndFirstFrame`);
// - the detail dialog of a run with 20,000 items, loaded and counted
//   (`DetailOf20000Items`).

#include "bench_support.h"
#include "temporary_story_repository.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/analysis_history_service.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/analysis_history_page.h"
#include "features/ai/presentation/analysis_run_detail_dialog.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <vector>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace {

// Fills a database on disk with one work's analysis history, then times the page and the dialog
// that read it. Both benchmarks build their own HistoryBook before the loop, so inserting rows is
// never timed. They report manual time: each iteration measures from creating the widget until its
// data has loaded, and for the page until it is painted. Asynchronous calls go through run, which
// gives back their result before the next step.
const QString kWorkId = QStringLiteral("w");

// Member order matters: db and repository refer into temporary, runs needs db, adopter needs runs,
// and service needs all three objects. Members are initialised from top to bottom and destroyed in
// reverse, so moving one up would hand out an object not yet built.
struct HistoryBook {
    quillory::test::TemporaryStoryRepository temporary{
        quillory::bench::benchFolder(QStringLiteral("analysis_history_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    story::StoryRepository& repository = temporary.repository;
    std::shared_ptr<WholeBookAnalysisRepository> runs =
        std::make_shared<WholeBookAnalysisRepository>(db, SystemClock::instance());
    BookAnalysisAutoAdopter adopter{repository, *runs};
    AnalysisHistoryService service{*runs, adopter, repository};
    QString bigRun;

    HistoryBook() {
        quillory::bench::widgetApplication();
        story::StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        static const char* const kStatuses[] = {"completed", "failed", "cancelled", "paused", "running"};
        std::vector<database::AiAnalysisRunsCompanion> rows;
        // Modes repeat every 4 rows and statuses every 5, so each mode occurs with each status.
        // Row 12, for example, is a cancelled node summary with 12 analyzed chapters and 42
        // elapsed seconds, started 12 minutes after row 0.
        for (int i = 0; i < 500; ++i) {
            rows.push_back({.id = QStringLiteral("r%1").arg(i),
                            .workId = kWorkId,
                            .mode = i % 4 == 0 ? WholeBookAnalysisRepository::nodeSummaryMode()
                                               : WholeBookAnalysisRepository::wholeBookMode(),
                            .status = QString::fromLatin1(kStatuses[i % 5]),
                            .metricsJson = QStringLiteral(R"({"analyzedChapters":%1,"eventsCreated":4,"charactersCreated":2,)"
                                                          R"("beatSummariesWritten":1,"cost":0.35,"elapsedSeconds":%2})")
                                               .arg(i % 40)
                                               .arg(30 + i),
                            .startedAt = 1'700'000'000'000 + i * 60'000});
        }
        run(db->insertAll(std::move(rows)));
        // Must name one of the runs inserted above; r0 is a completed node summary.
        bigRun = QStringLiteral("r0");
        static const char* const kKinds[] = {"event", "character", "world", "relationship", "chapter_summary"};
        std::vector<database::AiAnalysisRunItemsCompanion> items;
        for (int i = 0; i < 20'000; ++i) {
            // Gives 6,667 skipped and 13,333 created items. As kinds repeat every 5, every kind
            // has both actions.
            const bool skipped = i % 3 == 0;
            items.push_back({.id = QStringLiteral("i%1").arg(i),
                             .runId = bigRun,
                             .kind = QString::fromLatin1(kKinds[i % 5]),
                             .action = skipped ? QStringLiteral("skip") : QStringLiteral("create"),
                             .afterJson = skipped ? QStringLiteral(R"({"reason":"chapter_quota","title":"事件%1"})").arg(i)
                                                  : QStringLiteral(R"({"title":"事件%1"})").arg(i),
                             .createdAt = 1'700'000'000'000 + i});
        }
        run(db->insertAll(std::move(items)));
    }
};

void RunListAndFirstFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 200;
    HistoryBook book;
    // Shares a pointer without owning anything: the empty owner means that no copy ever deletes
    // the service, which is a member of book. The page is local to the loop body and so goes
    // before book does.
    std::shared_ptr<AnalysisHistoryService> service(std::shared_ptr<void>(), &book.service);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        AnalysisHistoryPageInputs inputs;
        inputs.service = service;
        inputs.runs = book.runs;
        inputs.workId = kWorkId;
        AnalysisHistoryPage page(std::move(inputs));
        page.resize(900, 1000);
        // Waits for the load, so that the grabbed frame is painted from loaded data.
        run(page.loaded());
        const QPixmap frame = page.grab();
        // Google Benchmark expects seconds: 150,000,000 ns becomes 0.15 and is shown as 150 ms.
        // Destroying the page comes later and is not counted.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (frame.isNull()) state.SkipWithError("no frame");
    }
}
BENCHMARK(RunListAndFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void DetailOf20000Items(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    HistoryBook book;
    const database::AiAnalysisRun big = run(book.runs->getRunOrThrow(book.bigRun));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::shared_ptr<WholeBookAnalysisRepository> runs = book.runs;
        // The loader captures the repository pointer and the run id by value, so it does not
        // depend on the locals here if the dialog calls it later.
        AnalysisRunDetailDialog dialog(big, [runs, id = big.id] { return runs->listItems(id); }, {});
        run(dialog.loaded());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!dialog.itemsLoaded()) state.SkipWithError("items not shown");
    }
}
BENCHMARK(DetailOf20000Items)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
