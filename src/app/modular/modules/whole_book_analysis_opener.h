#pragma once
// The whole-book analysis flow over a caller's screen, as the work page, the
// design graph page and the desktop book-analysis panel start it: the
// session's access token, the toasts, the sign-in page and the process's
// live-run tracker; and the pause of the live runs before the application ends.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::app {

class AppServiceRegistry;

// Completes when the flow has ended. Empty without a story workspace.
using WholeBookAnalysisOpener = std::function<QCoro::Task<void>(QWidget* context, QString workId)>;
WholeBookAnalysisOpener wholeBookAnalysisOpener(AppServiceRegistry& registry);

// The same over the workspace the caller names; empty without one.
using WholeBookAnalysisStarter = std::function<QCoro::Task<void>(
    QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId)>;
WholeBookAnalysisStarter wholeBookAnalysisStarter(AppServiceRegistry& registry);

// Asks every live run to pause at its checkpoint and waits for them up to
// the limit; the application ends after it either way. Does nothing
// without the tracker.
inline constexpr std::chrono::seconds kWholeBookExitWait{10};
std::function<QCoro::Task<void>()> pauseWholeBookRunsBeforeExit(AppServiceRegistry& registry,
                                                                std::chrono::milliseconds limit = kWholeBookExitWait);

}  // namespace quillory::app
