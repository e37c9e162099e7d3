#pragma once
// The author's one way into a whole-book analysis of a work: the AI switch,
// the gateway address and the sign-in; the offer to continue an unfinished
// run; the preflight preview; the run behind a live progress sheet with
// pause and cancel; and the result with its roll-back and retry. Only one
// run of a work is live at a time in the process (the tracker holds it).
// Returns once the flow has ended.
//
//     co_await showWholeBookAnalysisFlow(page, workspace, workId, aiAccessTokenReaderProvider(), services);

#include "features/ai/data/backend_ai_service.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QWidget;

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::app {
class AppToastService;
}

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::ai {

class WholeBookAnalysisRunTracker;

// What the flow cannot reach itself; the composition root hands it in.
struct WholeBookAnalysisFlowServices {
    // The sign-in page over the caller's router.
    std::function<void()> openSignIn;
    // The snack bars and the billing notices; none: nothing is shown.
    std::shared_ptr<const app::AppToastService> toasts;
    // The process's live runs; none: works are not kept from running twice.
    std::shared_ptr<WholeBookAnalysisRunTracker> tracker;
    // The system clock when null.
    const Clock* clock = nullptr;
    // For tests: the gateway client's network and its request limits' timers,
    // and the runner's retry waits (Qt's when null).
    QNetworkAccessManager* network = nullptr;
    std::shared_ptr<SingleShotTimer> gatewayTimers;
    std::shared_ptr<SingleShotTimer> retryTimers;
};

QCoro::Task<void> showWholeBookAnalysisFlow(QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                                            QString workId, AiAccessTokenReader tokenReader,
                                            WholeBookAnalysisFlowServices services);

}  // namespace quillory::ai
