#pragma once
// What the AI panel does after a chapter analysis was applied: the rhythm
// outline above the chapter is consolidated, then its beat, stage and book
// summaries are brought up to date, and the outcome is shown in notices.
//
// The panel owns one refresh and hands its hook to its controller and to the
// review dialog. A refresh is not cancelled when the panel closes: the hook
// holds the refresh's state until it ends, and its messages are skipped once
// the panel is gone. A second call for a chapter whose refresh is running
// returns at once.
//
//     AiChapterAncestorRefresh refresh(AiChapterAncestorRefresh::productServices(...));
//     inputs.onChapterAnalysisApplied = refresh.hook();

#include "features/ai/application/chapter_ancestor_services.h"
#include "features/ai/application/chapter_analysis_applied_hook.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace quillory::app {
class AppToastService;
}
namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct AiChapterAncestorRefreshServices {
    std::function<std::unique_ptr<AiAncestorConsolidation>()> consolidation;
    std::function<QCoro::Task<QString>()> loadBackendUrl;
    std::function<std::unique_ptr<AiAncestorSummaryRun>(const QString& backendUrl)> summaries;
    // Null: nothing is shown.
    std::shared_ptr<const app::AppToastService> toasts;
    // False once the panel has closed.
    std::function<bool()> panelOpen;
};

class AiChapterAncestorRefresh {
public:
    static constexpr std::chrono::seconds kProgressDuration{120};

    explicit AiChapterAncestorRefresh(AiChapterAncestorRefreshServices services);

    // The real consolidation, the configured AI service address and the ladder
    // follow-up over the panel's repository.
    static AiChapterAncestorRefreshServices productServices(std::shared_ptr<story::StoryRepository> repository,
                                                           AiAccessTokenReader readAccessToken,
                                                           AiBillingListener billingListener,
                                                           std::shared_ptr<const app::AppToastService> toasts,
                                                           std::function<bool()> panelOpen);

    // A failure of the summary run is passed on after its message.
    QCoro::Task<void> onChapterAnalysisApplied(QString workId, QString chapterId) const;
    // onChapterAnalysisApplied, holding the refresh's state for as long as a call runs.
    AiChapterAnalysisAppliedHook hook() const;
    bool isRunning(const QString& chapterId) const;

    // merged ≥ 1: the merged text; pending ≥ 1: the pending text right after it.
    static QString consolidationHint(int merged, int pending);
    // The first rule that holds: partial failure, no outline, nothing written, the count written.
    static QString outcomeMessage(const SummaryLadderOutcome& outcome, const QString& hint);

private:
    struct State;
    static QCoro::Task<void> runOnce(std::shared_ptr<State> state, QString workId, QString chapterId);
    static QCoro::Task<void> refreshChapterAncestors(std::shared_ptr<State> state, QString workId, QString chapterId);
    static QCoro::Task<QString> consolidate(std::shared_ptr<State> state, QString workId);

    std::shared_ptr<State> state_;
};

}  // namespace quillory::ai
