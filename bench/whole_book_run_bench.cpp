// The whole-book runner's own work over a 2,000-chapter work of the real
// database (a 300-node rhythm tree), with the chapter step replaced by an
// instant stand-in that writes nothing, so what is timed is the runner: the
// chapter's announcement, the early-graph item, the summary read, the
// checkpoint with its metrics and the report. `AnalysedChapterPass` selects
// every chapter: `chapter_p50_ms`, `chapter_p95_ms` (from a chapter's first
// report to its checkpointed one) and `pass_s` (the whole chapter pass, the
// end steps not counted). `UnselectedChapterPass` selects none:
// `chapter_p50_ms` and `chapter_p95_ms` of a skipped chapter (one report to
// the next). The gateway fake answers the ladder at the end at once. Run it
// from the real disk (`QUILLORY_BENCH_DIR`).

#include "bench_percentiles.h"
#include "bench_rhythm_work.h"
#include "fake_quillory_server.h"
#include "core/clock.h"
#include "core/json.h"
#include "features/ai/application/whole_book_analysis_runner.h"
#include "features/ai/application/whole_book_chapter_step.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::ai;
using quillory::bench::kRrbChapters;
using quillory::bench::kRrbWork;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace {

class InstantChapterStep final : public WholeBookChapterAnalysis {
public:
    QCoro::Task<WholeBookChapterWriteResult> analyzeWithRetry(WholeBookChapterRequest) override {
        WholeBookChapterWriteResult result;
        result.charactersCreated = 1;
        result.eventsCreated = 2;
        result.inputTokens = 900;
        result.outputTokens = 300;
        result.cost = 1.25;
        co_return result;
    }
};

QCoro::Task<std::optional<QString>> benchToken() { co_return QStringLiteral("jwt-bench"); }

struct RunWork {
    quillory::bench::RrbWork work{QStringLiteral("whole-book-run-bench")};
    WholeBookAnalysisRepository runs{work.db, SystemClock::instance()};
    AiPromptConfigStore settings{work.db};
    FakeQuilloryServer server;
    QNetworkAccessManager network;
    BackendAiService gateway{server.apiBaseUrl(), [] { return benchToken(); }, {}, &network};
    QStringList chapterIds;

    RunWork() {
        std::vector<database::AppDatabase::BatchStatement> updates;
        for (int i = 0; i < kRrbChapters; ++i) {
            chapterIds << QStringLiteral("c%1").arg(i);
            updates.push_back({QStringLiteral("UPDATE story_chapters SET summary = ? WHERE id = ?"),
                               database::sqlArgs(QStringLiteral("第%1章：主角穿过长街。").arg(i + 1), chapterIds.last())});
        }
        run(work.db->executeBatch(std::move(updates), {}));
        server.respond(QStringLiteral("POST"), QStringLiteral("/ai/text/json"), [](const FakeQuilloryServer::Request&, int) {
            return FakeQuilloryServer::answerJson(200, json::Json{{"ok", true}, {"data", {{"summary", "概要"}}}});
        });
    }
    ~RunWork() { work.db->close(); }

    // Per-chapter times in milliseconds and the chapter pass in seconds.
    std::pair<std::vector<double>, double> pass(const QStringList& selected) {
        WholeBookAnalysisRunner runner(work.repository, runs, settings, gateway, SystemClock::instance());
        runner.useChapterStep(std::make_unique<InstantChapterStep>());
        WholeBookAnalysisPreflight preflight{.workId = kRrbWork, .totalChapters = kRrbChapters,
                                             .toAnalyzeChapterIds = selected};
        std::vector<double> chapters;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 passEnd = 0;
        const auto onProgress = [&](const WholeBookAnalysisProgress& progress) {
            const qint64 now = clock.nsecsElapsed();
            if (progress.phase != WholeBookAnalysisPhase::chapterAnalysis) return;
            // An analysed chapter reports at its start and after its checkpoint.
            const bool starting = progress.message.startsWith(QStringLiteral("正在"));
            if (!starting) chapters.push_back(double(now - last) / 1e6);
            last = now;
            passEnd = now;
        };
        run(runner.run(onProgress, preflight));
        return {chapters, double(passEnd) / 1e9};
    }
};

RunWork& runWork() {
    static RunWork space;
    return space;
}

void AnalysedChapterPass(benchmark::State& state) {
    state.counters["target_chapter_p95_ms"] = 5;
    state.counters["target_pass_s"] = 10;
    std::vector<double> chapters;
    double seconds = 0;
    for (auto _ : state) {
        std::tie(chapters, seconds) = runWork().pass(runWork().chapterIds);
    }
    state.counters["chapters"] = double(chapters.size());
    state.counters["chapter_p50_ms"] = quillory::bench::percentile(chapters, 0.50);
    state.counters["chapter_p95_ms"] = quillory::bench::percentile(chapters, 0.95);
    state.counters["pass_s"] = seconds;
}
BENCHMARK(AnalysedChapterPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void UnselectedChapterPass(benchmark::State& state) {
    state.counters["target_chapter_p95_ms"] = 1;
    std::vector<double> chapters;
    double seconds = 0;
    for (auto _ : state) {
        std::tie(chapters, seconds) = runWork().pass({});
    }
    state.counters["chapters"] = double(chapters.size());
    state.counters["chapter_p50_ms"] = quillory::bench::percentile(chapters, 0.50);
    state.counters["chapter_p95_ms"] = quillory::bench::percentile(chapters, 0.95);
    state.counters["pass_s"] = seconds;
}
BENCHMARK(UnselectedChapterPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
