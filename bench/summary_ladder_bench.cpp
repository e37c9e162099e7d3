// The summary ladder at the size of a long book: 2,000 chapters, a 300-node
// tree and chapter cards with 8 facts each (bench_summary_work.h). The
// planning over loaded hierarchies with every node fresh: scope tests,
// child material, fingerprints and classification of all three levels, and
// the fact candidates of the fresh book, the only ones such a run reads
// (PlanFreshTree); a run with nothing to write, end to end:
// reconciling, the three loads and the fresh book's curation
// (RunWithNothingToWrite); a run that writes all 300 nodes against the
// loopback gateway fake answering at once (RunWritingAll300). Databases go
// to a temporary folder in the working folder (QUILLORY_BENCH_DIR to choose
// another).

#include "bench_summary_work.h"

#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/application/summary_ladder_material.h"
#include "features/ai/application/whole_book_summary_ladder_runner.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::bench;
using quillory::test::run;

namespace {

QSet<int> slbEveryChapter() {
    QSet<int> scope;
    for (int n = 1; n <= kRrbChapters; ++n) scope.insert(n);
    return scope;
}

SbwWork& slbWork() {
    static SbwWork work(QStringLiteral("summary-ladder-bench"));
    static const bool written = [] {
        WholeBookSummaryLadderRunner ladder(work.work.repository, work.runs, *work.ai);
        const QString runId = run(work.runs.createNodeRun(QStringLiteral("chapter_ancestors"), QStringLiteral("x"),
                                                          json::Json::object(), json::Json::object(), kRrbWork))
                                  .id;
        run(ladder.run(slbEveryChapter(), runId, kRrbWork));
        return true;
    }();
    (void)written;
    return work;
}

QString slbRun() {
    return run(slbWork().runs.createNodeRun(QStringLiteral("chapter_ancestors"), QStringLiteral("x"),
                                            json::Json::object(), json::Json::object(), kRrbWork))
        .id;
}

void PlanFreshTree(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    const RhythmHierarchy hierarchy = run(RhythmHierarchyReader(slbWork().work.repository).load(kRrbWork));
    const QSet<int> scope = slbEveryChapter();
    int fresh = 0;
    for (auto _ : state) {
        fresh = 0;
        // One material per level, as the run loads the hierarchy once per
        // level, over the one payload cache of a run.
        SummaryPayloadCache payloads;
        for (const SummaryLadderLevel level : {SummaryLadderLevel::beat, SummaryLadderLevel::stage, SummaryLadderLevel::book}) {
            SummaryLadderMaterial material(hierarchy, payloads);
            std::vector<const story::RhythmTreeOutlineNode*> nodes;
            for (const story::RhythmTreeOutlineNode* node : SummaryLadderMaterial::nodesAtLevel(*hierarchy.outline, level)) {
                if (shouldVisitSummaryRange(scope, node->startChapter, node->endChapter)) nodes.push_back(node);
            }
            material.prepare(level, nodes);
            for (const story::RhythmTreeOutlineNode* node : nodes) {
                const std::vector<SummaryChildInput> children = material.childrenOf(level, *node);
                const int target = effectiveSummaryTarget(children, summaryLevelSpecs(level));
                const QString fingerprint = computeSummaryFingerprint(children, level, target);
                bool storesFactCandidates = false;
                const SummaryNodeState nodeState =
                    material.classify(hierarchy.blocksByNodeId.value(node->id()), fingerprint, &storesFactCandidates);
                // As in the run: a fresh node's candidates are read only at
                // the book, to restore its curation.
                if (level == SummaryLadderLevel::book && nodeState == SummaryNodeState::fresh && storesFactCandidates) {
                    benchmark::DoNotOptimize(material.nodeFactCandidates(level, *node).size());
                }
                fresh += nodeState == SummaryNodeState::fresh && storesFactCandidates ? 1 : 0;
            }
        }
    }
    state.counters["fresh_nodes"] = fresh;
}
BENCHMARK(PlanFreshTree)->Unit(benchmark::kMillisecond);

void RunWithNothingToWrite(benchmark::State& state) {
    state.counters["target_time_ms"] = 600;
    SbwWork& work = slbWork();
    WholeBookSummaryLadderRunner ladder(work.work.repository, work.runs, *work.ai);
    const QSet<int> scope = slbEveryChapter();
    SummaryLadderOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        const QString runId = slbRun();
        state.ResumeTiming();
        outcome = run(ladder.run(scope, runId, kRrbWork));
    }
    state.counters["unchanged"] = outcome.nodesSkippedUnchanged;
    state.counters["calls"] = outcome.modelCalls;
}
BENCHMARK(RunWithNothingToWrite)->Unit(benchmark::kMillisecond);

void RunWritingAll300(benchmark::State& state) {
    state.counters["target_time_ms"] = 5000;
    SbwWork& work = slbWork();
    WholeBookSummaryLadderRunner ladder(work.work.repository, work.runs, *work.ai);
    const QSet<int> scope = slbEveryChapter();
    SummaryLadderOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        work.forgetSummaries();
        const QString runId = slbRun();
        state.ResumeTiming();
        outcome = run(ladder.run(scope, runId, kRrbWork));
    }
    state.counters["written"] = outcome.beatSummariesWritten + outcome.stageSummariesWritten + outcome.bookSummaryWritten;
    state.counters["calls"] = outcome.modelCalls;
}
BENCHMARK(RunWritingAll300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
