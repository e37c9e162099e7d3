#pragma once
// One whole-book analysis run of a work: every chapter the preflight
// selected analysed and its findings adopted, one checkpoint after each
// chapter so a paused or interrupted run continues where it stopped, then a
// temporary region navigation of a long book without an outline, an arc
// proposal and the summary ladder over the analysed chapters. Pause and
// cancel are flags read between chapters and attempts; a chapter under way
// is never interrupted (its reply is paid for). A runner serves one run.
//
//     WholeBookAnalysisRunner runner(stories, runs, settings, gateway);
//     const WholeBookAnalysisRunResult result = co_await runner.run(onProgress, preflight);

#include "data/database/tables.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/ai/domain/whole_book_analysis_preflight.h"
#include "features/ai/domain/whole_book_analysis_progress.h"
#include "features/ai/domain/whole_book_analysis_status.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class AiPromptConfigStore;
class AiSuggestionMapper;
class ArcSegmentationProposalService;
class BackendAiService;
class BookAnalysisAutoAdopter;
class WholeBookAnalysisRepository;
class WholeBookChapterAnalysis;
class WholeBookSummaryLadderRunner;
struct BookRegionNavigation;
struct WholeBookChapterWriteResult;
struct WholeBookRunTally;

struct WholeBookAnalysisRunResult {
    QString runId;
    WholeBookAnalysisRunStatus status = WholeBookAnalysisRunStatus::completed;  // completed, paused or cancelled
    WholeBookAnalysisMetrics metrics;
    std::vector<WholeBookAnalysisFailure> failures;  // in the order recorded
};

class WholeBookAnalysisRunner {
public:
    using ProgressListener = std::function<void(const WholeBookAnalysisProgress&)>;

    static inline const QString kPausedError = QStringLiteral("运行已暂停");
    static inline const QString kCancelledError = QStringLiteral("运行已取消");

    // Everything must outlive the runner. Timers run the retry waits (Qt
    // timers when null); an analysis request fails as "upstream_timeout"
    // past the time limit.
    WholeBookAnalysisRunner(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                            AiPromptConfigStore& settings, BackendAiService& gateway, const Clock& clock,
                            std::shared_ptr<SingleShotTimer> timers = nullptr,
                            std::chrono::milliseconds requestTimeLimit = std::chrono::seconds(300));
    ~WholeBookAnalysisRunner();
    WholeBookAnalysisRunner(const WholeBookAnalysisRunner&) = delete;
    WholeBookAnalysisRunner& operator=(const WholeBookAnalysisRunner&) = delete;

    // A new run record for the preflight, then execute on it.
    QCoro::Task<WholeBookAnalysisRunResult> run(ProgressListener onProgress, WholeBookAnalysisPreflight preflight);
    // The run of the record from its checkpoint: chapters at or before it are
    // passed over and nothing the run counted before is lost; a chapter past
    // it that the run had already adopted is counted from its decisions. A fatal error
    // (credits, sign-in) or a failure outside a chapter marks the run failed
    // and is raised; a chapter's own failure costs only that chapter.
    QCoro::Task<WholeBookAnalysisRunResult> execute(ProgressListener onProgress, WholeBookAnalysisPreflight preflight,
                                                    database::AiAnalysisRun record);

    // Both take effect at the next checkpoint and never turn back; cancel wins.
    bool pause();
    bool cancel();

    // Replaces the chapter step (the benchmark's instant stand-in).
    void useChapterStep(std::unique_ptr<WholeBookChapterAnalysis> step);

private:
    struct Pass;

    QCoro::Task<void> analyzeChapters(Pass& pass);
    QCoro::Task<void> analyzeOne(Pass& pass, qint64 position);
    // Folds an analysed chapter into the tally and stores its checkpoint.
    QCoro::Task<void> countAnalysed(Pass& pass, qint64 position, WholeBookChapterWriteResult result);
    // Navigation and arc proposal (E2 to E4).
    QCoro::Task<void> proposeArcs(Pass& pass);
    // The navigation text and boundary set; empty when there is none.
    QCoro::Task<std::pair<QString, QSet<int>>> navigate(Pass& pass);
    QCoro::Task<void> recordWindow(Pass& pass, BookRegionNavigation window);
    QCoro::Task<WholeBookAnalysisRunResult> finish(Pass& pass);
    bool stopRequested() const { return pauseRequested_ || cancelRequested_; }
    std::chrono::milliseconds elapsedOf(const Pass& pass) const;

    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    AiPromptConfigStore& settings_;
    BackendAiService& gateway_;
    const Clock& clock_;
    std::shared_ptr<SingleShotTimer> timers_;
    std::unique_ptr<AiSuggestionMapper> mapper_;
    std::unique_ptr<BookAnalysisAutoAdopter> adopter_;
    std::unique_ptr<WholeBookChapterAnalysis> step_;
    std::unique_ptr<WholeBookSummaryLadderRunner> ladder_;
    std::unique_ptr<ArcSegmentationProposalService> arcs_;
    bool pauseRequested_ = false;
    bool cancelRequested_ = false;
};

}  // namespace quillory::ai
