#pragma once
// Summarising one rhythm node upward, from the check to the undo: the AI
// settings and sign-in, the preflight sheet, a recorded run behind a
// progress dialog, then the result with the offer to undo the run. The
// design graph page opens it for the node chosen in the rhythm workspace or
// its node reader, and refreshes its rhythm data when a summary comes back.
//
//     const std::optional<QString> summary = co_await showRhythmNodeSummaryFlow(
//         tokenReader, page, node, onBilling, repository, workId, services);

#include "features/ai/data/backend_ai_service.h"
#include "features/story/application/rhythm_tree_outline.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

// What the flow cannot reach itself; the caller hands it in.
struct RhythmNodeSummaryFlowServices {
    // The database behind the repository: the AI settings and the run records live there.
    std::shared_ptr<database::AppDatabase> db;
    const Clock* clock = nullptr;
    std::function<void()> openSignIn;
    std::function<void(const QString&)> showMessage;
    // Rolls a run back by id; without it the result offers no undo.
    std::function<QCoro::Task<void>(QString runId)> undoRun;
    // For tests: the gateway client's network and timers (its own when null).
    QNetworkAccessManager* network = nullptr;
    std::shared_ptr<SingleShotTimer> timers;
};

// The node's new summary when the run wrote it and the author took it;
// nothing in every other case.
QCoro::Task<std::optional<QString>> showRhythmNodeSummaryFlow(AiAccessTokenReader tokenReader, QWidget* context,
                                                              story::RhythmTreeOutlineNode node,
                                                              AiBillingListener onBilling,
                                                              story::StoryRepository& repository, QString workId,
                                                              RhythmNodeSummaryFlowServices services);

}  // namespace quillory::ai
