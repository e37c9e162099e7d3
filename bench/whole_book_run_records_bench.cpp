// The whole-book run records over the real database, in a file holding 10
// runs of 20,000 items each: a rollback's read of one run's reversible items
// (`ListReversibleItems`) and the runner's read of one kind
// (`ListItemsOfKind`); the checkpoint after each chapter, progress with
// metrics (`UpdateProgressWithMetrics`, p50_ms / p95_ms) and one item
// written (`AddItem`, p50_ms / p95_ms); and the arc policy cutting 2,000
// chapters (`Segment2000`). The two reads count the CPU time of the whole
// process, the database thread's included.

#include "bench_percentiles.h"
#include "bench_support.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/arc_segmentation_policy.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace quillory;
using namespace quillory::ai;
using database::AiAnalysisRunItemsCompanion;
using database::AppDatabase;

namespace {

// Times reads and writes of run records against a freshly seeded database file, and the arc policy
// on chapters held in memory. BenchRunRecords creates the runs through the repository and inserts
// their items directly; the read benchmarks query a run in the middle, and sampleWrites adds its
// load to the last one. Each of those functions builds its own records on every call, before its
// loop, so a read never sees rows another benchmark wrote. Coroutines are finished with
// QCoro::waitFor, which needs the application object to exist first.
constexpr int kRuns = 10;
constexpr int kItemsPerRun = 20'000;

// The seeding picks a kind with i % 10, so this list must keep exactly ten entries or that literal
// must change with it. Each kind gets 2,000 of a run's 20,000 items.
const char* const kItemKinds[] = {
    "character", "event",           "relationship", "world_rule",  "foreshadowing",
    "faction",   "chapter_summary", "skip",         "power_stage", "early_graph_feedback"};

// A counter in place of real time: every reading is one higher than the last, so timestamps are
// distinct, rise in the order of the calls and come out the same on each run.
class BenchRunClock final : public Clock {
public:
    qint64 nowMs() const override { return ++now; }
    // Mutable because nowMs is const in the interface yet has to advance the count.
    mutable qint64 now = 1'700'000'000'000;
};

// Declaration order carries the setup: the folder exists before the database file in it, and the
// database and clock before the repository that uses them. Destruction goes the other way, so the
// folder is removed last.
struct BenchRunRecords {
    QTemporaryDir dir{quillory::bench::benchFolder(QStringLiteral("run-records"))};
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    BenchRunClock clock;
    WholeBookAnalysisRepository runs{db, clock};
    QStringList runIds;

    BenchRunRecords() {
        for (int r = 0; r < kRuns; ++r) {
            const WholeBookAnalysisPreflight preflight{.workId = QStringLiteral("work-1"),
                                                       .totalChapters = 2000};
            runIds << QCoro::waitFor(runs.createRun(preflight, QStringLiteral("work-1"))).id;
        }
        // One adoption's item: a block's fields before and after, and the
        // quote, each item's its own.
        const QString before =
            QStringLiteral(R"({"title":"林远","summary":"出身北境的少年剑客，沉默寡言","revision":%1})");
        // Differs from the text before in its summary as well as its revision, so the two sides of
        // an item are never equal.
        const QString after = QStringLiteral(
            R"({"title":"林远","summary":"出身北境的少年剑客，在雨夜之后开始信任同伴","revision":%1})");
        const QString evidence =
            QStringLiteral(R"({"quote":"他把剑递给了她，第一次没有回头。","chapter":%1,"offset":%2})");
        for (const QString& runId : runIds) {
            std::vector<AiAnalysisRunItemsCompanion> items;
            items.reserve(kItemsPerRun);
            for (int i = 0; i < kItemsPerRun; ++i) {
                const QString kind = QString::fromLatin1(kItemKinds[i % 10]);
                // Ten items in a row share a chapter. Item 25, for instance, is a faction in
                // chapter-2 with the action skip, revision 25 before and 26 after, and an offset
                // of 5 * 160 = 800. The action skip falls on every fifth item, thus on the kinds
                // character and faction, and not on the kind that is itself called skip: 4,000
                // items a run against 16,000 updates.
                items.push_back({.id = QStringLiteral("%1-%2").arg(runId).arg(i),
                                 .runId = runId,
                                 .chapterId = QStringLiteral("chapter-%1").arg(i / 10),
                                 .kind = kind,
                                 .targetId = QStringLiteral("block-%1").arg(i),
                                 .action = i % 5 == 0 ? QStringLiteral("skip") : QStringLiteral("update"),
                                 .suggestionId = QStringLiteral("suggestion-%1").arg(i),
                                 .beforeJson = before.arg(i),
                                 .afterJson = after.arg(i + 1),
                                 .evidenceJson = evidence.arg(i / 10).arg(i % 10 * 160),
                                 .confidence = nullptr,
                                 .createdAt = clock.nowMs()});
            }
            // One insert per run, with the list moved in, so only a single run's 20,000 items are
            // held here at a time.
            QCoro::waitFor(db->insertAll(std::move(items)));
        }
    }
    // Closes the database before the members go, so the file is no longer open when QTemporaryDir
    // deletes its folder.
    ~BenchRunRecords() { db->close(); }
};

void ListReversibleItems(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    quillory::bench::application();
    BenchRunRecords records;
    // Index 5 of 10, so the file holds other runs' items both before and after the ones wanted,
    // and the read has to pick them out.
    const QString runId = records.runIds.at(kRuns / 2);
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<database::AiAnalysisRunItem> items =
            QCoro::waitFor(records.runs.listReversibleItems(runId));
        count = items.size();
    }
    state.counters["items"] = static_cast<double>(count);
}
// The calling thread mostly waits for the database, so its own CPU time would say little; wall
// time decides how many iterations are run.
BENCHMARK(ListReversibleItems)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void ListItemsOfKind(benchmark::State& state) {
    state.counters["target_time_ms"] = 20;
    quillory::bench::application();
    BenchRunRecords records;
    const QString runId = records.runIds.at(kRuns / 2);
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<database::AiAnalysisRunItem> items =
            QCoro::waitFor(records.runs.listItemsOfKind(runId, QStringLiteral("chapter_summary")));
        count = items.size();
    }
    state.counters["items"] = static_cast<double>(count);
}
BENCHMARK(ListItemsOfKind)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One write per iteration into the last run, each awaited and its wall time
// kept in milliseconds; reported as p50 and p95.
template <class Write>
void sampleWrites(benchmark::State& state, Write write) {
    // Has to come before the records, whose constructor already waits on coroutines.
    quillory::bench::application();
    BenchRunRecords records;
    const QString runId = records.runIds.back();
    std::vector<double> samples;
    int step = 0;
    for (auto _ : state) {
        // Counts from 1 and never repeats within a call, so each write carries new values and
        // AddItem new target and suggestion ids.
        ++step;
        const auto start = std::chrono::steady_clock::now();
        // The callback must wait for its write to finish before returning; a write merely started
        // would be timed as nearly free.
        write(records.runs, runId, step);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_ms"] = quillory::bench::percentile(samples, 0.50);
    state.counters["p95_ms"] = quillory::bench::percentile(samples, 0.95);
}

// Every figure grows with the step, so no checkpoint repeats the one before. Step 10 gives 30
// characters, 40,000 input tokens, a cost of 7.5 and 200 seconds.
WholeBookAnalysisMetrics benchMetrics(int step) {
    WholeBookAnalysisMetrics metrics;
    metrics.analyzedChapters = step;
    metrics.charactersCreated = step * 3;
    metrics.inputTokens = step * 4000;
    metrics.outputTokens = step * 900;
    metrics.modelCalls = step;
    metrics.cost = step * 0.75;
    metrics.elapsed = std::chrono::seconds(step * 20);
    return metrics;
}

void UpdateProgressWithMetrics(benchmark::State& state) {
    state.counters["target_p95_ms"] = 2;
    sampleWrites(state, [](WholeBookAnalysisRepository& runs, const QString& runId, int step) {
        // The elapsed time uses the same step * 20 as benchMetrics, so progress and metrics agree
        // within one checkpoint.
        const WholeBookAnalysisProgress progress{.phase = WholeBookAnalysisPhase::chapterAnalysis,
                                                 .currentIndex = step,
                                                 .totalChapters = 2000,
                                                 .completedChapters = step,
                                                 .elapsed = std::chrono::seconds(step * 20),
                                                 .currentChapterTitle = QStringLiteral("第%1章 雨夜").arg(step),
                                                 .message = QStringLiteral("正在分析")};
        const QString lastState = QStringLiteral(R"({"cursor":%1})").arg(step);
        QCoro::waitFor(runs.updateProgress(runId, progress, step, 0, step, lastState, benchMetrics(step)));
    });
}
// A fixed count gives the percentiles 500 samples and keeps the step below the 2,000 chapters the
// progress declares.
BENCHMARK(UpdateProgressWithMetrics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);

void AddItem(benchmark::State& state) {
    state.counters["target_p95_ms"] = 2;
    sampleWrites(state, [](WholeBookAnalysisRepository& runs, const QString& runId, int step) {
        // Before holds the revision step and after step + 1, a real change each time. The rows
        // stay, so the run grows from 20,000 items to 20,500 over the 500 iterations.
        AnalysisRunItemDraft item{.runId = runId,
                                  .chapterId = QStringLiteral("chapter-%1").arg(step),
                                  .kind = QStringLiteral("character"),
                                  .action = QStringLiteral("update"),
                                  .after = json::Json{{"title", "林远"}, {"revision", step + 1}},
                                  .before = json::Json{{"title", "林远"}, {"revision", step}},
                                  .evidence = json::Json{{"quote", "他把剑递给了她。"}},
                                  .targetId = QStringLiteral("block-%1").arg(step),
                                  .suggestionId = QStringLiteral("suggestion-%1").arg(step)};
        QCoro::waitFor(runs.addItem(std::move(item)));
    });
}
BENCHMARK(AddItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(500);

void Segment2000(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    std::vector<ChapterArcSignal> chapters;
    chapters.reserve(2000);
    for (int number = 1; number <= 2000; ++number) {
        ChapterArcSignal chapter{.chapterId = QStringLiteral("chapter-%1").arg(number),
                                 .chapterNumber = number,
                                 .title = QStringLiteral("第%1章").arg(number)};
        // Different divisors make the signals overlap unevenly. Chapter 36 has the goal advanced
        // and resolved and a location shift, but no relationship turn or tension reset, and is a
        // development chapter. Resolved, shift, turn and reset never all meet, as their first
        // common multiple is 2,772.
        chapter.goalAdvanced = number % 2 == 0;
        chapter.goalResolved = number % 9 == 0;
        chapter.locationShift = number % 4 == 0;
        chapter.relationshipTurn = number % 7 == 0;
        chapter.tensionReset = number % 11 == 0;
        chapter.functionKind = number % 13 == 0 ? QStringLiteral("climax") : QStringLiteral("development");
        chapters.push_back(chapter);
    }
    QSet<int> boundaries;
    // Forty boundaries, from 50 up to 2,000, the last being the number of the final chapter.
    for (int number = 50; number <= 2000; number += 50) {
        boundaries.insert(number);
    }
    std::size_t arcs = 0;
    for (auto _ : state) {
        // Chapters and boundaries are built once and reused unchanged, so only the policy's work
        // is timed.
        const std::vector<SegmentedArc> result =
            ArcSegmentationPolicy::standard().segment(chapters, boundaries);
        arcs = result.size();
    }
    state.counters["arcs"] = static_cast<double>(arcs);
}
BENCHMARK(Segment2000)->Unit(benchmark::kMillisecond);

}  // namespace
