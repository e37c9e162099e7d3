// The AI panel's refresh after an applied chapter analysis, on the 2,000-chapter
// work of bench_summary_work.h with a tree of 50 stages of 10 beats each (500
// beats), the loopback gateway fake answering at once: the whole refresh of
// chapter 1,001 (consolidation, the service address, the summary run of its
// beat, stage and book), with the longest gap between two ticks of a 5 ms
// timer while it runs (max_gap_ms) and the refresh's own time outside the two
// services (own_ms). Databases go to a temporary folder in the working folder
// (QUILLORY_BENCH_DIR to choose another).

#include "bench_summary_work.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/presentation/ai_chapter_ancestor_refresh.h"
#include "features/story/data/story_repository.h"

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::bench;
using quillory::test::run;

namespace {

// The time spent inside the two services, summed over one refresh.
struct CarTimes {
    qint64 insideNs = 0;
};

class CarTimedConsolidation final : public AiAncestorConsolidation {
public:
    CarTimedConsolidation(std::unique_ptr<AiAncestorConsolidation> inner, CarTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    QCoro::Task<RhythmConsolidationResult> proposeBeatMerges(QString workId) override {
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<RhythmConsolidationResult> merging = inner_->proposeBeatMerges(std::move(workId));
        RhythmConsolidationResult result = co_await merging;
        times_.insideNs += clock.nsecsElapsed();
        co_return result;
    }
    QCoro::Task<RhythmConsolidationResult> proposeStageSplit(QString workId) override {
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<RhythmConsolidationResult> splitting = inner_->proposeStageSplit(std::move(workId));
        RhythmConsolidationResult result = co_await splitting;
        times_.insideNs += clock.nsecsElapsed();
        co_return result;
    }

private:
    std::unique_ptr<AiAncestorConsolidation> inner_;
    CarTimes& times_;
};

class CarTimedSummaryRun final : public AiAncestorSummaryRun {
public:
    CarTimedSummaryRun(std::unique_ptr<AiAncestorSummaryRun> inner, CarTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    QCoro::Task<SummaryLadderOutcome> runForChangedChapter(QString chapterId, QString workId) override {
        QElapsedTimer clock;
        clock.start();
        QCoro::Task<SummaryLadderOutcome> running = inner_->runForChangedChapter(std::move(chapterId), std::move(workId));
        SummaryLadderOutcome outcome = co_await running;
        times_.insideNs += clock.nsecsElapsed();
        co_return outcome;
    }
    void dispose() override { inner_->dispose(); }

private:
    std::unique_ptr<AiAncestorSummaryRun> inner_;
    CarTimes& times_;
};

SbwWork& carWork() {
    static SbwWork work(QStringLiteral("chapter-ancestor-refresh-bench"), RrbShape{50, 10});
    return work;
}

void RefreshOfOneChapter(benchmark::State& state) {
    state.counters["target_max_gap_ms"] = 50;
    state.counters["target_own_ms"] = 20;
    SbwWork& work = carWork();
    installApiBaseUrlResolver([&work] { return work.server.apiBaseUrl(); });
    const std::shared_ptr<story::StoryRepository> repository(&work.work.repository, [](story::StoryRepository*) {});
    CarTimes times;
    AiChapterAncestorRefreshServices services = AiChapterAncestorRefresh::productServices(
        repository, &sbwToken, AiBillingListener(), nullptr, [] { return true; });
    services.consolidation = [repository, &times] {
        return std::make_unique<CarTimedConsolidation>(aiRhythmAncestorConsolidation(repository), times);
    };
    services.summaries = [repository, &times](const QString& url) {
        return std::make_unique<CarTimedSummaryRun>(
            aiLadderAncestorSummaryRun(repository, url, &sbwToken, AiBillingListener()), times);
    };
    const AiChapterAncestorRefresh refresh(std::move(services));
    double maxGapMs = 0;
    double ownMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work.forgetSummaries();
        times.insideNs = 0;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        state.ResumeTiming();
        QElapsedTimer whole;
        whole.start();
        sinceTick.start();
        ticks.start();
        run(refresh.onChapterAnalysisApplied(kRrbWork, QStringLiteral("c1000")));
        ticks.stop();
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        maxGapMs = std::max(maxGapMs, longest);
        ownMs = std::max(ownMs, (whole.nsecsElapsed() - times.insideNs) / 1e6);
    }
    installApiBaseUrlResolver({});
    state.counters["max_gap_ms"] = maxGapMs;
    state.counters["own_ms"] = ownMs;
}
BENCHMARK(RefreshOfOneChapter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
