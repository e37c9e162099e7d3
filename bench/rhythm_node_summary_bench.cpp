// Summarising one rhythm node on demand at the size of a long book: the
// 2,000-chapter work with the 300-node tree of bench_summary_work.h. The
// preflight report of the book (PreflightOfBook) and of a beat of 100
// chapters (PreflightOfBeatOf100Chapters: the second stage's first beat
// widened over its whole stage); a run completing the 13 beats of the first stage and then
// the stage against the loopback gateway fake answering at once
// (CompleteThirteenBeatsAndTheirStage). Databases go to a temporary folder
// in the working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_summary_work.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/rhythm_node_analysis_preflight_service.h"
#include "features/ai/application/rhythm_node_analysis_runner.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::bench;
using quillory::test::run;

namespace {

struct RnsBench {
    SbwWork work{QStringLiteral("rhythm-node-summary-bench")};
    RhythmHierarchyReader reader{work.work.repository};
    RhythmNodeAnalysisPreflightService preflights{work.work.repository, work.runs, reader};

    RnsBench() {
        // Widened in the second stage, so the first one keeps its 13 beats.
        quillory::test::run(work.work.db->execute(QStringLiteral(
            "UPDATE story_blocks SET payload_json = json_set(payload_json, '$.endChapter', 200) WHERE id = 's1b0'")));
    }
    // The first stage's beats and the stage itself without summaries.
    void clearFirstStage() {
        quillory::test::run(work.work.db->execute(QStringLiteral(
            "UPDATE story_blocks SET summary = '', source_type = 'ai', payload_json = "
            "json_remove(payload_json, '$.summaryFingerprint', '$.summaryRunId', '$.summaryOrigin') "
            "WHERE id = 's0' OR id LIKE 's0b%'")));
    }
};

RnsBench& rnsBench() {
    static RnsBench bench;
    return bench;
}

void PreflightOfBook(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    RnsBench& bench = rnsBench();
    int children = 0;
    for (auto _ : state) {
        const RhythmNodeAnalysisPreflight report = run(bench.preflights.build(QStringLiteral("n-book"), kRrbWork));
        children = int(report.children.size());
    }
    state.counters["children"] = children;
}
BENCHMARK(PreflightOfBook)->Unit(benchmark::kMillisecond);

void PreflightOfBeatOf100Chapters(benchmark::State& state) {
    state.counters["target_time_ms"] = 30;
    RnsBench& bench = rnsBench();
    int children = 0;
    for (auto _ : state) {
        const RhythmNodeAnalysisPreflight report = run(bench.preflights.build(QStringLiteral("n-s1b0"), kRrbWork));
        children = int(report.children.size());
    }
    state.counters["children"] = children;
}
BENCHMARK(PreflightOfBeatOf100Chapters)->Unit(benchmark::kMillisecond);

void CompleteThirteenBeatsAndTheirStage(benchmark::State& state) {
    state.counters["target_time_ms"] = 500;
    RnsBench& bench = rnsBench();
    RhythmNodeAnalysisRunner runner(bench.work.work.repository, bench.work.runs, *bench.work.ai, bench.reader,
                                    SystemClock::instance());
    RhythmNodeAnalysisOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        bench.clearFirstStage();
        const RhythmNodeAnalysisPreflight report = run(bench.preflights.build(QStringLiteral("n-s0"), kRrbWork));
        state.ResumeTiming();
        outcome = run(runner.run(false, true, [] { return false; }, {}, report));
    }
    state.counters["written"] = outcome.written;
    state.counters["calls"] = outcome.calls;
}
BENCHMARK(CompleteThirteenBeatsAndTheirStage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
