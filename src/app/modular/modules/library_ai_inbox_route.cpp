/*
 * Builds the AI inbox page in two settings, as a route of its own and as a part embedded in
 * another page. Both get their history service from the same helper over the story workspace, but
 * the route collects its dependencies from the registry while the embedded form is handed them by
 * its caller.
 */
#include "app/modular/modules/library_ai_inbox_route.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/library_analysis_route_steps.h"
#include "app/modular/modules/library_analysis_services.h"
#include "core/uncaught_failure.h"
#include "features/ai/presentation/ai_inbox_page.h"
#include "features/library/presentation/library_storage_unsupported_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/product_links.h"

#include <QPointer>

namespace quillory::app {
namespace {

std::shared_ptr<ai::AnalysisHistoryService> inboxService(const story::StoryWorkspaceRepository& workspace) {
    return historyServiceOf(LibraryAnalysisServices::over(workspace));
}

}  // namespace

QCoro::Task<void> showAiInboxPage(QWidget* context, QString workId) {
    return pushWorkAnalysisRoute(context, kLibraryAiInboxRoute, std::move(workId));
}

// Only the workspace is essential; without it the storage-unsupported page is shown instead.
// Toasts, links and the launcher are optional.
QWidget* buildLibraryAiInboxRoutePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>();
    if (!workspace) return new library::LibraryStorageUnsupportedPage(context.parent);
    // The pop callback has to be passed in before the page exists, so it gets this shared holder,
    // which is filled once the page is built. The QPointer turns null when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    ai::AiInboxPageInputs inputs;
    inputs.service = inboxService(*workspace);
    // Taken from the route path: for /library/work/42/ai-inbox this is 42.
    inputs.workId = context.state.pathParameter(QStringLiteral("workId"));
    std::shared_ptr<AppToastService> toasts = registry.find<AppToastService>();
    if (toasts) inputs.showMessage = [toasts](const QString& message) { toasts->showInfo(message); };
    inputs.pop = analysisPagePop(page);
    const std::shared_ptr<ProductLinks> links = registry.find<ProductLinks>();
    // Falls back to the standard site when no links are registered; the launcher below likewise
    // falls back to a default one.
    inputs.webHost = links ? links->webSite : ProductLinks::standard().webSite;
    std::shared_ptr<const AppUrlLauncher> launcher = registry.find<AppUrlLauncher>();
    inputs.help = {launcher ? launcher : std::make_shared<const AppUrlLauncher>()};
    auto* built = new ai::AiInboxPage(std::move(inputs), context.parent);
    *page = built;
    return built;
}

// The workspace must not be null, as it is dereferenced unchecked. Toasts may be null, which
// leaves showMessage unset. No pop callback, web host or help launcher is set here, so those
// inputs keep their defaults.
QWidget* buildEmbeddedAiInboxPage(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString workId,
                                  std::shared_ptr<const AppToastService> toasts, QWidget* parent) {
    ai::AiInboxPageInputs inputs;
    inputs.service = inboxService(*workspace);
    inputs.workId = std::move(workId);
    inputs.embedded = true;
    if (toasts) inputs.showMessage = [toasts](const QString& message) { toasts->showInfo(message); };
    return new ai::AiInboxPage(std::move(inputs), parent);
}

}  // namespace quillory::app
