/*
 * Builds the analysis history page for two settings, as a route of its own and as a child embedded
 * in another page, and starts the push of that route. Both builders fill their inputs through
 * historyInputs, which makes a fresh set of analysis services for each page over the given
 * workspace repository. The routed builder then adds a pop callback, while the embedded one sets a
 * flag instead and leaves navigation to its host.
 */
#include "app/modular/modules/library_analysis_history_route.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/library_analysis_route_steps.h"
#include "app/modular/modules/library_analysis_services.h"
#include "features/ai/presentation/analysis_history_page.h"
#include "features/library/presentation/library_storage_unsupported_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

ai::AnalysisHistoryPageInputs historyInputs(const story::StoryWorkspaceRepository& workspace, QString workId,
                                            std::shared_ptr<const AppToastService> toasts) {
    // The service and the run repository taken from this object share its ownership, so both stay
    // alive for as long as the page keeps either of them.
    const std::shared_ptr<LibraryAnalysisServices> services = LibraryAnalysisServices::over(workspace);
    ai::AnalysisHistoryPageInputs inputs;
    inputs.service = historyServiceOf(services);
    inputs.runs = runRepositoryOf(services);
    inputs.workId = std::move(workId);
    if (toasts) inputs.showMessage = [toasts](const QString& message) { toasts->showInfo(message); };
    return inputs;
}

}  // namespace

QCoro::Task<void> showAnalysisHistoryPage(QWidget* context, QString workId) {
    return pushWorkAnalysisRoute(context, kLibraryAnalysisHistoryRoute, std::move(workId));
}

QWidget* buildLibraryAnalysisHistoryRoutePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>();
    if (!workspace) return new library::LibraryStorageUnsupportedPage(context.parent);
    // The pop callback has to be made before the page, so it captures this holder while it is
    // still empty. The holder is filled right after construction, and QPointer turns null again
    // when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    ai::AnalysisHistoryPageInputs inputs = historyInputs(
        *workspace, context.state.pathParameter(QStringLiteral("workId")), registry.find<AppToastService>());
    inputs.pop = analysisPagePop(page);
    auto* built = new ai::AnalysisHistoryPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

QWidget* buildEmbeddedAnalysisHistoryPage(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId,
                                          std::shared_ptr<const AppToastService> toasts, QWidget* parent) {
    ai::AnalysisHistoryPageInputs inputs = historyInputs(*workspace, std::move(workId), std::move(toasts));
    inputs.embedded = true;
    return new ai::AnalysisHistoryPage(std::move(inputs), parent);
}

}  // namespace quillory::app
