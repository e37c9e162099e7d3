/*
 * Refreshes the summaries above one changed chapter and records that work as a run. The chapter is
 * loaded and checked first, then a run is opened, the ladder works under that run's id, and the
 * run is closed with a status and the ladder's counts. An error from the ladder closes the run as
 * failed before it reaches the caller, whereas a ladder that merely leaves nodes undone returns
 * its outcome normally.
 */
#include "features/ai/application/bootstrap_ladder_followup.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/ai/application/whole_book_summary_ladder_runner.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/whole_book_analysis_metrics.h"
#include "features/story/data/story_repository.h"

namespace quillory::ai {

BootstrapLadderFollowup::BootstrapLadderFollowup(story::StoryRepository& stories, WholeBookAnalysisRepository& runs,
                                                 BackendAiService& ai, std::shared_ptr<SingleShotTimer> timers)
    : stories_(stories), runs_(runs), ai_(ai), timers_(std::move(timers)) {}

WholeBookAnalysisMetrics BootstrapLadderFollowup::ladderMetrics(const SummaryLadderOutcome& outcome) {
    WholeBookAnalysisMetrics metrics;
    metrics.beatSummariesWritten = outcome.beatSummariesWritten;
    metrics.stageSummariesWritten = outcome.stageSummariesWritten;
    metrics.bookSummaryWritten = outcome.bookSummaryWritten;
    // Both kinds of skip share one count: 3 unchanged and 2 manual nodes give 5.
    metrics.nodeSummariesSkipped = outcome.nodesSkippedUnchanged + outcome.nodesSkippedManual;
    metrics.nodeSummariesBlocked = outcome.nodesBlocked;
    metrics.nodeSummariesFailed = outcome.nodesFailed;
    metrics.modelCalls = outcome.modelCalls;
    metrics.cost = outcome.cost;
    return metrics;
}

QCoro::Task<SummaryLadderOutcome> BootstrapLadderFollowup::runForChangedChapter(QString chapterId, QString workId) {
    const database::StoryChapter chapter = co_await stories_.getChapterOrThrow(chapterId);
    if (chapter.workId != workId) throw StateError(kForeignChapterMessage);
    // The ladder scope takes chapter numbers, one above sortOrder: sortOrder 4 is chapter 5.
    const int number = int(chapter.sortOrder + 1);
    const json::Json options{{"automatic", false}, {"changedChapterNumbers", json::Json::array({number})}};
    const json::Json preflight{{"reason", "chapter_analysis_applied"}, {"chapterNumber", number}};
    const QString level = QStringLiteral("chapter_ancestors");
    const database::AiAnalysisRun run = co_await runs_.createNodeRun(level, chapterId, options, preflight, workId);

    std::exception_ptr failure;
    SummaryLadderOutcome outcome;
    try {
        WholeBookSummaryLadderRunner ladder(stories_, runs_, ai_, timers_);
        const QSet<int> scope{number};
        outcome = co_await ladder.run(scope, run.id, workId);
        // One failed or blocked node is enough to close the run as failed, although nothing is
        // thrown. Skipped nodes do not count here.
        const bool partial = outcome.nodesFailed >= 1 || outcome.nodesBlocked >= 1;
        std::optional<QString> error;
        if (partial) error = kPartialMessage;
        const WholeBookAnalysisRunStatus status =
            partial ? WholeBookAnalysisRunStatus::failed : WholeBookAnalysisRunStatus::completed;
        const std::optional<WholeBookAnalysisMetrics> metrics = ladderMetrics(outcome);
        co_await runs_.markStatus(run.id, status, error, metrics);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept and the failed
        // status is written after the block. An error from the status write above lands here too.
        failure = std::current_exception();
    }
    if (failure) {
        const std::optional<QString> error = kFailedPrefix + summaryFailureMessage(failure);
        co_await runs_.markStatus(run.id, WholeBookAnalysisRunStatus::failed, error);
        std::rethrow_exception(failure);
    }
    co_return outcome;
}

}  // namespace quillory::ai
