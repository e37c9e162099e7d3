// The AI inbox through the real database on disk, in a work of 10,000
// suggestions, 2,000 of them proposed and 50 accepted but stuck:
// - the pending list with its repair of the stuck ones, and the page's
//   first painted frame over it (`PendingListAndFirstFrame`);
// - 100 proposed block suggestions accepted and applied in one batch
//   (`AcceptAndApply100Blocks`).

#include "bench_support.h"
#include "temporary_story_repository.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/application/analysis_history_service.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/presentation/ai_inbox_page.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <vector>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace {

// Fills a database on disk with one work and 10,000 suggestions, then times the inbox page and the
// batch accept against it. Each benchmark builds its own InboxBook before its timing loop, so the
// filling is not measured, and what one iteration writes stays in the database for the next. The
// page benchmark reports a manual clock that runs from the page's inputs to its grabbed frame,
// while the batch benchmark pauses the library's timer to add 100 new rows per iteration.
const QString kWorkId = QStringLiteral("w");

// Members are initialised in the order they stand. db and repository are references into
// temporary, and runs, adopter and service are each built from members above them, so moving one
// of them up would hand out an object that does not exist yet.
struct InboxBook {
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("ai_inbox_bench"))};
    std::shared_ptr<database::AppDatabase>& db = temporary.db;
    story::StoryRepository& repository = temporary.repository;
    WholeBookAnalysisRepository runs{db, SystemClock::instance()};
    BookAnalysisAutoAdopter adopter{repository, runs};
    AnalysisHistoryService service{runs, adopter, repository};
    int batch = 0;

    InboxBook() {
        quillory::bench::widgetApplication();
        story::StoryWorkDraft work{.id = kWorkId, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        std::vector<database::StorySuggestionsCompanion> rows;
        for (int i = 0; i < 10'000; ++i) {
            // Takes 0, 5, 10 and so on, which makes 2,000 of the 10,000 rows.
            const bool proposed = i % 5 == 0;
            // Remainder 1 below 250 takes 1, 6 and so on up to 246, which makes 50 rows. Row 251
            // has the same remainder but is stored as applied, like the other 7,950.
            const bool stuck = !proposed && i % 5 == 1 && i < 250;
            rows.push_back({.id = QStringLiteral("s%1").arg(i),
                            .workId = kWorkId,
                            .kind = QStringLiteral("ai_analyzeChapter"),
                            .targetType = QStringLiteral("block"),
                            .status = proposed ? QStringLiteral("proposed")
                                      : stuck  ? QStringLiteral("accepted")
                                               : QStringLiteral("applied"),
                            .payloadJson = QStringLiteral(R"({"mode":"block_create","blockKind":"event","title":"事件%1","summary":"港口起火，众人奔走。"})")
                                               .arg(i),
                            .createdAt = 1000 + i,
                            .updatedAt = 1000 + i});
        }
        run(db->insertAll(std::move(rows)));
    }

    // 100 new proposed block suggestions.
    QStringList proposedBlocks() {
        // Raised before the ids are made, so the first call gives b1-0 to b1-99 and the second
        // b2-0 to b2-99. No id comes twice in one book, and none meets the constructor's s-ids.
        ++batch;
        std::vector<database::StorySuggestionsCompanion> rows;
        QStringList ids;
        const qint64 now = SystemClock::instance().nowMs();
        for (int i = 0; i < 100; ++i) {
            const QString id = QStringLiteral("b%1-%2").arg(batch).arg(i);
            ids << id;
            rows.push_back({.id = id,
                            .workId = kWorkId,
                            .kind = QStringLiteral("ai_analyzeChapter"),
                            .targetType = QStringLiteral("block"),
                            .status = QStringLiteral("proposed"),
                            .payloadJson = QStringLiteral(R"({"mode":"block_create","blockKind":"event","title":"新事件%1-%2","summary":"潮水退去。"})")
                                               .arg(batch)
                                               .arg(i),
                            .createdAt = now,
                            .updatedAt = now});
        }
        run(db->insertAll(std::move(rows)));
        return ids;
    }
};

void PendingListAndFirstFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    InboxBook book;
    // Shares ownership with an empty pointer, so this points at the book's service without ever
    // deleting it. The book therefore has to outlive every page that gets it.
    std::shared_ptr<AnalysisHistoryService> service(std::shared_ptr<void>(), &book.service);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        AiInboxPageInputs inputs;
        inputs.service = service;
        inputs.workId = kWorkId;
        AiInboxPage page(std::move(inputs));
        page.resize(900, 1000);
        run(page.loaded());
        // Renders the page into a pixmap without showing it, so no window system delay enters the
        // time.
        const QPixmap frame = page.grab();
        // Takes seconds, hence the division of nanoseconds by 1e9. The page is destroyed after
        // this line, so its teardown is not counted.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (frame.isNull()) state.SkipWithError("no frame");
    }
}
BENCHMARK(PendingListAndFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void AcceptAndApply100Blocks(benchmark::State& state) {
    state.counters["target_time_ms"] = 4000;
    InboxBook book;
    for (auto _ : state) {
        // Only acceptAndApply is timed. Each iteration needs fresh rows because the batch before
        // has already been accepted.
        state.PauseTiming();
        const QStringList ids = book.proposedBlocks();
        state.ResumeTiming();
        const InboxBatchResult result = run(book.service.acceptAndApply(ids));
        if (result.succeeded != 100) state.SkipWithError("a suggestion failed");
    }
}
BENCHMARK(AcceptAndApply100Blocks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
