/*
 * Builds callables that hold the services they need, so a page can start a flow later without the
 * registry. The opener wraps the starter and fixes the registered workspace, while the starter
 * takes one per call. An empty callable means a needed service is absent, so callers test it
 * before the call.
 */
#include "app/modular/modules/whole_book_analysis_opener.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/application/whole_book_analysis_run_tracker.h"
#include "features/ai/presentation/whole_book_analysis_flow.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

WholeBookAnalysisStarter wholeBookAnalysisStarter(AppServiceRegistry& registry) {
    // Only the presence of a workspace is checked here; the one the flow works on comes with each
    // call.
    if (!registry.contains<story::StoryWorkspaceRepository>()) return {};
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    const std::shared_ptr<ai::WholeBookAnalysisRunTracker> tracker = registry.find<ai::WholeBookAnalysisRunTracker>();
    return [toasts, tracker](QWidget* context, std::shared_ptr<story::StoryWorkspaceRepository> workspace,
                             QString workId) {
        // The guarded pointer turns null when the page is destroyed, so the sign-in callback,
        // which may run much later, can tell that its page is gone.
        const QPointer<QWidget> page(context);
        ai::WholeBookAnalysisFlowServices services;
        // The router is looked up when sign-in is asked for, not when the flow starts; without a
        // page or a router above it, nothing happens.
        services.openSignIn = [page] {
            AppRouter* router = page ? AppRouterView::routerAbove(page.data()) : nullptr;
            if (router != nullptr) AppAuthNavigation::pushLoginRequired(*router);
        };
        services.toasts = toasts;
        services.tracker = tracker;
        return ai::showWholeBookAnalysisFlow(page.data(), std::move(workspace), std::move(workId),
                                             ai::aiAccessTokenReaderProvider(), std::move(services));
    };
}

WholeBookAnalysisOpener wholeBookAnalysisOpener(AppServiceRegistry& registry) {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>();
    WholeBookAnalysisStarter start = wholeBookAnalysisStarter(registry);
    if (!workspace || !start) return {};
    return [workspace, start](QWidget* context, QString workId) { return start(context, workspace, std::move(workId)); };
}

std::function<QCoro::Task<void>()> pauseWholeBookRunsBeforeExit(AppServiceRegistry& registry,
                                                                std::chrono::milliseconds limit) {
    const std::shared_ptr<ai::WholeBookAnalysisRunTracker> tracker = registry.find<ai::WholeBookAnalysisRunTracker>();
    if (!tracker) return {};
    return [tracker, limit]() -> QCoro::Task<void> {
        // With no run to pause the task ends at once, so the exit does not wait for the limit.
        if (tracker->pauseAll() == 0) co_return;
        // Past the limit the record stays running at its last checkpoint; the next flow offers to continue it.
        QCoro::Task<bool> waiting = tracker->whenIdle(limit);
        co_await waiting;
    };
}

}  // namespace quillory::app
