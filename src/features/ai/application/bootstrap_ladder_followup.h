#pragma once
// After one chapter's analysis was applied, brings the rhythm summaries
// above that chapter up to date as a small recorded run of its own: a node
// summary run for the chapter, the summary ladder limited to the chapter,
// and the run closed with the ladder's counts.
//
//     BootstrapLadderFollowup followup(stories, runs, ai);
//     const SummaryLadderOutcome outcome = co_await followup.runForChangedChapter(chapterId, workId);

#include "features/ai/domain/summary_ladder.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class BackendAiService;
class WholeBookAnalysisRepository;
struct WholeBookAnalysisMetrics;

class BootstrapLadderFollowup {
public:
    static inline const QString kForeignChapterMessage =
        QStringLiteral("Chapter does not belong to the requested work.");
    static inline const QString kPartialMessage = QStringLiteral("章节已采纳，但部分上层概要未更新，可重试。");
    static inline const QString kFailedPrefix = QStringLiteral("章节已采纳，上层概要更新失败：");

    BootstrapLadderFollowup(story::StoryRepository& stories, WholeBookAnalysisRepository& runs, BackendAiService& ai,
                            std::shared_ptr<SingleShotTimer> timers = nullptr);

    // A chapter of another work: StateError, no run opened. A ladder that
    // stops with an error marks the run failed and passes the error on.
    QCoro::Task<SummaryLadderOutcome> runForChangedChapter(QString chapterId, QString workId);

    static WholeBookAnalysisMetrics ladderMetrics(const SummaryLadderOutcome& outcome);

private:
    story::StoryRepository& stories_;
    WholeBookAnalysisRepository& runs_;
    BackendAiService& ai_;
    std::shared_ptr<SingleShotTimer> timers_;
};

}  // namespace quillory::ai
