// The whole-book preflight and its neighbours over a 2,000-chapter work of
// the real database (about 1 M words, 1,800 chapters analysed under the
// current marker, a 300-node rhythm tree, 20 earlier completed runs):
// `build` with the number of statements it ran (`BuildPreflight`, p50 and
// p95; `statements` stays the same for any number of analysed chapters, the
// prompts being read in one); the region planner over 2,000 summaries
// (`Plan2000`); the fingerprints of 100 windows of 20 chapters
// (`Fingerprint100Windows`); and the arc proposal over all 2,000 chapters
// with cards, each iteration creating its new-beat suggestions
// (`Propose2000`). Run it from the real disk (`QUILLORY_BENCH_DIR`).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "core/clock.h"
#include "features/ai/application/arc_segmentation_proposal_service.h"
#include "features/ai/application/book_region_navigation_service.h"
#include "features/ai/application/whole_book_analysis_preflight_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/book_region_window_planner.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analyzer_marker.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using quillory::bench::kRrbChapters;
using quillory::bench::kRrbWork;
using quillory::test::run;

namespace {

// Times the preflight, the region planner, the window fingerprints and the arc proposal on
// generated chapters. PreflightWork fills a database once with summaries, analyses, cards and
// finished runs; BuildPreflight and Propose2000 each keep one of their own in a static and put a
// service on top of it. Plan2000 and Fingerprint100Windows need no database and take their
// chapters from benchRegionChapters, which uses the same benchSummary text. Coroutines are driven
// to their end with run, so an iteration includes the whole awaited call.
constexpr int kAnalysedChapters = 1'800;
constexpr int kEarlierRuns = 20;

// Takes the zero-based index and writes the one-based chapter number, so index 0 reads as chapter
// 1.
QString benchSummary(int i) { return QStringLiteral("第%1章：主角穿过长街，在城门下遇见旧识，约定三日后再会。").arg(i + 1); }

// The order of the members matters: work opens the database that runs is built on, so it has to be
// declared first.
struct PreflightWork {
    quillory::bench::RrbWork work{QStringLiteral("whole-book-preflight-bench")};
    WholeBookAnalysisRepository runs{work.db, SystemClock::instance()};
    QStringList chapterIds;

    PreflightWork() {
        std::vector<database::AppDatabase::BatchStatement> updates;
        std::vector<database::StorySuggestionsCompanion> analyses;
        std::vector<database::StoryChapterCardsCompanion> cards;
        json::Json prompt = json::Json::object();
        // The label is composed from wholeBookAnalyzerMarker() rather than a literal, so the
        // seeded analyses keep counting as current when the marker's text changes.
        prompt["label"] = json::toUtf8(wholeBookAnalyzerMarker() + QStringLiteral(" 章节分析"));
        const QString promptText = json::dumpCompactText(prompt);
        for (int i = 0; i < kRrbChapters; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            chapterIds << id;
            // The rows already exist in the work and are matched by id, so the ids c0, c1 and so
            // on must be those the work was created with; an id without a row would update
            // nothing. The arguments follow the placeholders: summary first, then id.
            updates.push_back({QStringLiteral("UPDATE story_chapters SET summary = ?, word_count = 500 WHERE id = ?"),
                               database::sqlArgs(benchSummary(i), id)});
            // Chapters c0 to c1799 get an analysis and the last 200 get none, which leaves the
            // preflight both kinds to sort.
            if (i < kAnalysedChapters) {
                analyses.push_back({.id = QStringLiteral("a%1").arg(i),
                                    .workId = kRrbWork,
                                    .chapterId = id,
                                    .kind = QStringLiteral("ai_analyzeChapter"),
                                    .targetType = QStringLiteral("chapter"),
                                    .promptJson = promptText,
                                    .payloadJson = QStringLiteral(R"({"summary":"本章摘要"})"),
                                    .contextHash = QStringLiteral("811c9dc5"),
                                    .createdAt = 2000 + i,
                                    .updatedAt = 2000 + i});
            }
            // Every chapter gets a card, and each eighth one (i = 7, 15, 23 and so on) is a
            // resolution. The kind and the signals test the same condition, so a resolution card
            // is also the one with the goal resolved and the location shifted; change both
            // together.
            cards.push_back({.chapterId = id,
                             .workId = kRrbWork,
                             .functionKind = i % 8 == 7 ? QStringLiteral("resolution") : QStringLiteral("escalation"),
                             .signalsJson = i % 8 == 7 ? QStringLiteral(R"({"goalResolved":true,"locationShift":true})")
                                                       : QStringLiteral(R"({"goalAdvanced":true})"),
                             .contentHash = QStringLiteral("811c9dc5"),
                             .updatedAt = 1000});
        }
        // Rows are gathered first and written in three calls, which keeps the seeding of thousands
        // of rows from becoming thousands of awaited writes.
        run(work.db->executeBatch(std::move(updates), {}));
        run(work.db->insertAll(std::move(analyses)));
        run(work.db->insertAll(std::move(cards)));
        for (int r = 0; r < kEarlierRuns; ++r) {
            // A run is created first and then marked completed with its metrics, the same two
            // repository calls in the same order for each of the 20.
            const QString id = run(runs.createRun({.workId = kRrbWork, .totalChapters = kRrbChapters}, kRrbWork)).id;
            WholeBookAnalysisMetrics metrics;
            metrics.modelCalls = 2'300;
            metrics.analyzedChapters = 2'000;
            metrics.elapsed = std::chrono::minutes(90);
            metrics.cost = 120.5;
            run(runs.markStatus(id, WholeBookAnalysisRunStatus::completed, std::nullopt, metrics));
        }
    }
    // The body of a destructor runs before the members are destroyed, so the database is closed
    // while work and runs still exist.
    ~PreflightWork() { work.db->close(); }
};

void BuildPreflight(benchmark::State& state) {
    state.counters["target_p95_time_ms"] = 200;
    // Static, because the library may call this function several times and the seeding is far
    // dearer than a build. The first call fills it before its loop starts, so no iteration pays
    // for it.
    static PreflightWork space;
    WholeBookAnalysisPreflightService service(space.work.repository, space.runs);
    qint64 statements = 0;
    qint64 toAnalyse = 0;
    for (auto _ : state) {
        // The statement counter is cumulative, so the difference across one build is that build's
        // own count. Both figures are overwritten each time, and the counters show the last
        // iteration.
        const qint64 before = space.work.db->statementCount();
        const WholeBookAnalysisPreflight preflight = run(service.build(kRrbWork));
        statements = space.work.db->statementCount() - before;
        toAnalyse = preflight.toAnalyzeChapterIds.size();
    }
    state.counters["statements"] = double(statements);
    state.counters["to_analyse"] = double(toAnalyse);
}
BENCHMARK(BuildPreflight)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 20); });

std::vector<BookRegionChapter> benchRegionChapters(int count) {
    std::vector<BookRegionChapter> chapters;
    chapters.reserve(std::size_t(count));
    // The id is zero-based and the number one-based: the first entry is c0 with number 1.
    for (int i = 0; i < count; ++i) chapters.push_back({QStringLiteral("c%1").arg(i), i + 1, benchSummary(i)});
    return chapters;
}

void Plan2000(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const std::vector<BookRegionChapter> chapters = benchRegionChapters(kRrbChapters);
    std::size_t windows = 0;
    for (auto _ : state) {
        // The planner is constructed inside the loop, so its construction is timed with the plan.
        // Keeping the window count gives the result a use after the loop.
        windows = BookRegionWindowPlanner().plan(chapters).size();
    }
    state.counters["windows"] = double(windows);
}
BENCHMARK(Plan2000)->Unit(benchmark::kMillisecond);

void Fingerprint100Windows(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    // The windows are planned before the loop, leaving only the fingerprints on the clock. Their
    // number is whatever the planner returns, which is why it is reported as a counter.
    const std::vector<BookRegionWindow> windows = BookRegionWindowPlanner().plan(benchRegionChapters(kRrbChapters));
    for (auto _ : state) {
        QString previous;
        for (const BookRegionWindow& window : windows) {
            // Each window is given the fingerprint of the one before it, the first an empty one,
            // so the calls form a chain that has to go in window order and can't be split up or
            // shuffled.
            previous = BookRegionNavigationService::fingerprintFor(window, previous);
        }
        benchmark::DoNotOptimize(previous);
    }
    state.counters["windows"] = double(windows.size());
}
BENCHMARK(Fingerprint100Windows)->Unit(benchmark::kMillisecond);

void Propose2000(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    // A separate space from the one in BuildPreflight, so the suggestions written here don't
    // change what the preflight reads. They do stay for the later iterations of this benchmark, as
    // the space is never reseeded.
    static PreflightWork space;
    ArcSegmentationProposalService service(space.work.repository);
    int proposed = 0;
    for (auto _ : state) {
        const ArcSegmentationProposalResult result = run(
            service.propose(space.chapterIds, false, {}, wholeBookAnalyzerMarker() + QStringLiteral(" 分段"), kRrbWork));
        proposed = result.proposedArcs;
    }
    state.counters["suggestions"] = double(proposed);
}
BENCHMARK(Propose2000)->Apply([](benchmark::internal::Benchmark* b) { quillory::bench::withPercentiles(b, 10); });

}  // namespace
