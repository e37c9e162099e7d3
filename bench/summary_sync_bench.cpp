// Summary impact and synchronisation over the real database, on the work of
// bench_rhythm_work.h (a 300-node rhythm tree over 2,000 chapters, every
// summary filled): the impact preview of the book (PreviewBookImpact); the
// planner alone over the same 2,300 dependency nodes (PlanBookImpact); a
// downward synchronisation from the book with a relay that answers at once,
// about 2,300 targets, each read with the source read before and after its
// request (DownwardSyncFromBook); one guarded summary write of a beat
// (AcceptBeatSummary). The database goes to a temporary folder in the
// working folder (QUILLORY_BENCH_DIR to choose another).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "features/story/data/summary_synchronisation.h"
#include "features/story/domain/summary_prompt_relay.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::bench;
using quillory::test::run;

namespace {

class SsbInstantRelay final : public SummaryPromptRelay {
public:
    QCoro::Task<QString> generate(SummaryAiPrompt) override {
        QString text = QStringLiteral("同步后的概要");
        co_return text;
    }
};

RrbWork& ssbWork() {
    static RrbWork work(QStringLiteral("summary-sync-bench"));
    static const bool filled = [] {
        run(work.db->execute(QStringLiteral("UPDATE story_blocks SET summary = '节奏概要' || id")));
        run(work.db->execute(QStringLiteral("UPDATE story_chapters SET summary = '章节概要' || id")));
        return true;
    }();
    (void)filled;
    return work;
}

// The forest the preview builds: stages under the book, beats under their
// stage, each chapter under its beat.
std::vector<SummaryDependencyNode> ssbForest() {
    std::vector<SummaryDependencyNode> nodes{{QStringLiteral("n-book"), std::nullopt}};
    std::vector<SummaryDependencyNode> chapters;
    for (int s = 0; s < kRrbStages; ++s) {
        const QString stage = QStringLiteral("n-") + rrbStageId(s);
        nodes.push_back({stage, QStringLiteral("n-book")});
        const int beats = rrbBeatsOf(s);
        int chapter = s * kRrbChaptersPerStage;
        for (int b = 0; b < beats; ++b) {
            const QString beat = QStringLiteral("%1b%2").arg(stage).arg(b);
            nodes.push_back({beat, stage});
            const int size = (kRrbChaptersPerStage * (b + 1)) / beats - (kRrbChaptersPerStage * b) / beats;
            for (int i = 0; i < size; ++i) chapters.push_back({QStringLiteral("c%1").arg(chapter++), beat});
        }
    }
    nodes.insert(nodes.end(), chapters.begin(), chapters.end());
    return nodes;
}

void PreviewBookImpact(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    RrbWork& work = ssbWork();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(work.repository.previewRhythmSummaryImpact(QStringLiteral("n-book"), kRrbGraph, kRrbWork)));
    }
}
BENCHMARK(PreviewBookImpact)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 20); });

void PlanBookImpact(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const std::vector<SummaryDependencyNode> nodes = ssbForest();
    for (auto _ : state) {
        const SummaryImpactPlan plan = planSummaryImpact(QStringLiteral("n-book"), nodes);
        if (plan.descendants.size() != qsizetype(nodes.size()) - 1) state.SkipWithError("the forest is not whole");
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(PlanBookImpact)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 50); });

void DownwardSyncFromBook(benchmark::State& state) {
    state.counters["target_time_ms"] = 5000;
    RrbWork& work = ssbWork();
    SsbInstantRelay relay;
    for (auto _ : state) {
        const SummaryBatchResult result = run(synchronizeSummariesViaRelay(
            work.repository, QStringLiteral("n-book"), kRrbGraph, SummaryPropagationIntent::reviseDownward, relay, kRrbWork));
        state.counters["targets"] = double(result.pending.size() + result.failed.size() + result.unchanged.size());
        if (!result.failed.empty()) state.SkipWithError("a target failed");
    }
}
BENCHMARK(DownwardSyncFromBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// One beat's summary written back and forth; the target is read outside the timing.
void AcceptBeatSummary(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    RrbWork& work = ssbWork();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const SummaryTargetSnapshot target =
            run(work.repository.readSummaryTarget(kRrbGraph, QStringLiteral("n-s5b2"), kRrbWork));
        const SummaryPreparedChange change = prepareSummaryChange(
            SummarySyncDirection::none, QStringLiteral("新的节拍概要 %1").arg(++round), target);
        state.ResumeTiming();
        run(work.repository.acceptRhythmSummaryChange(change.proposal));
    }
}
BENCHMARK(AcceptBeatSummary)->Apply([](benchmark::internal::Benchmark* b) { withPercentiles(b, 40); });

}  // namespace
