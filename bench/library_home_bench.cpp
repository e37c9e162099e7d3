// The library home over a library of 1,000 works: one autosave of the
// featured work's chapter, from the save's call until every section has
// taken its new data (the live lists re-run, the statistics and the featured
// progress line loaded again), with the number of runs each live list made.

#include "bench_library_workspace.h"
#include "data/database/live_query.h"
#include "features/library/presentation/library_home_body.h"
#include "features/library/presentation/library_home_progress_line.h"
#include "features/library/presentation/library_home_stats_section.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "platform/preferences/preference_store.h"

#include <QElapsedTimer>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Measures how long the library home takes to catch up with one chapter save, driving the real
// body widget over a real database. fillHomeBench writes the filler works in one transaction, and
// HomeBenchSpace adds the featured work and its chapter. The benchmark lets the home settle once,
// then in each round notes the run counters, saves, and pumps events until every counter has moved
// and nothing is loading. Completion is read from those counters, so they must be taken before the
// save.
QCoro::Task<void> fillHomeBench(database::AppDatabase& db, database::Transaction& tx) {
    for (int i = 0; i < 1000; ++i) {
        static const QString genres[] = {QStringLiteral("long-novel"), QStringLiteral("medium-short"),
                                         QStringLiteral("ebook"), QStringLiteral("article")};
        // Every fiftieth work is archived: 0, 50 and so on to 950, which makes 20 archived and 980
        // drafts. Genres rotate by four, so work 6 is an ebook. The times run from 1000 to 1999.
        const database::StoryWorksCompanion row{.id = QStringLiteral("w%1").arg(i),
                                                .title = QStringLiteral("Harbour Lights, volume %1").arg(i),
                                                .status = i % 50 == 0 ? QStringLiteral("archived")
                                                                      : QStringLiteral("draft"),
                                                .primaryGenre = genres[i % 4],
                                                .sourceType = QStringLiteral("user"),
                                                .createdAt = 1000 + i,
                                                .updatedAt = 1000 + i};
        QCoro::Task<void> inserting = db.insert(row, &tx);
        co_await inserting;
    }
}

struct HomeBenchSpace {
    // Declared before space because the stat provider given to the workspace wraps it. The home's
    // inputs receive the same repository, so both sides work on one set of statistics.
    std::shared_ptr<stats::StatsRepository> statistics =
        std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>());
    bench::BenchLibraryWorkspace space{QStringLiteral("library-home"),
                                       std::make_shared<stats::WritingStatProvider>(statistics)};
    QString chapterId;

    HomeBenchSpace() {
        database::AppDatabase* target = space.db.get();
        // The lambda only forwards to fillHomeBench and is no coroutine itself, so the suspended
        // frame refers to the database and the transaction, not to the lambda's capture.
        auto fill = [target](database::Transaction& tx) { return fillHomeBench(*target, tx); };
        test::run(space.db->transaction(fill));
        // The newest work, featured on the home, with the chapter being written.
        space.insertWork(QStringLiteral("featured"), QStringLiteral("The Lamp-Keeper"));
        // The filler works end at 1999, so 5000 places this one above them all.
        test::run(space.db->execute(QStringLiteral("UPDATE story_works SET updated_at = 5000 WHERE id = 'featured'")));
        chapterId = test::run(space.workspace->addChapter(QStringLiteral("Dawn"), QStringLiteral("featured"))).id;
    }
};

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_AutosaveUpdatesEveryHomeSection(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    state.counters["target_extra_runs"] = 0;
    bench::widgetApplication();
    HomeBenchSpace home;
    library::LibraryHomeInputs inputs;
    inputs.covers.repository = home.space.workspace;
    inputs.statsRepository = home.statistics;
    QScrollArea view;
    view.setWidgetResizable(true);
    auto* body = new library::LibraryHomeBody(std::move(inputs));
    // The scroll area takes ownership of body, so the raw pointer is valid for as long as view
    // lives.
    view.setWidget(body);
    view.resize(1280, 900);
    view.show();

    const auto settled = [body] {
        const library::LibraryHomeProgressLine* line = body->progressLine();
        if (line == nullptr || line->isLoading() || body->statsSection()->isLoading()) return false;
        for (const database::LiveQueryBase* list : body->liveLists()) {
            // A list that has not started yet is also not running; the zero check keeps it from
            // passing as finished.
            if (list->completedRuns() == 0 || list->isRunning()) return false;
        }
        return true;
    };
    // The first load must be over before the loop, or its runs would be counted as caused by the
    // first save.
    waitUntil(settled);

    QString text = QStringLiteral("The lamps were lit at dusk.");
    qint64 words = 6;
    qint64 extraRuns = 0;
    for (auto _ : state) {
        const QList<const database::LiveQueryBase*> lists = body->liveLists();
        QList<int> before;
        for (const database::LiveQueryBase* list : lists) before << list->completedRuns();
        const int loadsBefore = body->statsSection()->completedLoads();
        // The text grows each round, so no save repeats the previous content. The word count
        // follows it: 6 words at the start, 8 in the first round, 10 in the second.
        text += QStringLiteral(" Another line.");
        words += 2;

        QElapsedTimer clock;
        clock.start();
        test::run(home.space.workspace->saveChapterMarkdownDocument(home.chapterId, text,
                                                                   {.plainText = text, .wordCount = words}));
        waitUntil([&] {
            // settled() alone can still hold right after the save, before any list has begun its
            // new run. Requiring each counter to differ from its earlier value rules out that
            // early finish.
            if (!settled() || body->statsSection()->completedLoads() == loadsBefore) return false;
            for (int i = 0; i < lists.size(); ++i) {
                if (lists[i]->completedRuns() == before[i]) return false;
            }
            return true;
        });
        // Manual time is given in seconds: 50,000,000 ns becomes 0.05 and is shown as 50 ms.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Runs beyond one per list that a single save caused.
        QCoreApplication::processEvents();
        // A list that went from 4 runs to 6 adds 1 here. The sum covers all rounds and is not
        // averaged.
        for (int i = 0; i < lists.size(); ++i) extraRuns += lists[i]->completedRuns() - before[i] - 1;
    }
    state.counters["live_lists"] = double(body->liveLists().size());
    state.counters["extra_runs"] = double(extraRuns);
}
BENCHMARK(BM_AutosaveUpdatesEveryHomeSection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
