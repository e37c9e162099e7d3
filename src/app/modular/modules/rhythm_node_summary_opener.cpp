/*
 * Makes the callback that runs the summary flow for one rhythm node. The registry is searched once
 * for the workspace and the toasts; each call then fills a fresh services struct with the
 * database, the clock and the sign-in, message and undo callbacks, and hands it to the flow. The
 * result is the flow's own task, passed on unchanged.
 */
#include "app/modular/modules/rhythm_node_summary_opener.h"

#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/modular/app_service_registry.h"
#include "app/shell/app_link_navigation.h"
#include "core/clock.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/application/book_analysis_auto_adopter.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/rhythm_node_summary_flow.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

RhythmNodeSummaryOpener rhythmNodeSummaryOpener(AppServiceRegistry& registry) {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace =
        registry.find<story::StoryWorkspaceRepository>();
    if (!workspace) return {};
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    std::shared_ptr<story::StoryRepository> stories = workspace->storyRepository();
    std::shared_ptr<database::AppDatabase> db = workspace->database();
    return [stories, db, toasts](QWidget* context, QString workId, story::RhythmTreeOutlineNode node) {
        // The sign-in callback keeps this guarded pointer instead of the raw one, so a page closed
        // during the flow reads as null.
        const QPointer<QWidget> page(context);
        ai::RhythmNodeSummaryFlowServices services;
        services.db = db;
        services.clock = &SystemClock::instance();
        services.openSignIn = [page] {
            AppRouter* router = page ? AppRouterView::routerAbove(page.data()) : nullptr;
            if (router != nullptr) openLoginRequiredPage(page.data(), *router);
        };
        services.showMessage = [toasts](const QString& text) {
            // The toast service is optional: without it messages are dropped and the flow still
            // runs.
            if (toasts) toasts->showInfo(text);
        };
        services.undoRun = [stories, db](QString runId) -> QCoro::Task<void> {
            // Both objects are locals of the coroutine, so they live until the rollback has been
            // awaited. The run repository comes first because the adopter is built on it, and is
            // therefore destroyed last.
            ai::WholeBookAnalysisRepository runs(db, SystemClock::instance());
            ai::BookAnalysisAutoAdopter adopter(*stories, runs);
            QCoro::Task<ai::RollbackReport> undoing = adopter.rollbackRun(std::move(runId));
            // The rollback report is dropped; the caller learns only that the undo finished, or
            // gets its exception.
            co_await undoing;
        };
        ai::AiBillingListener onBilling = [](const ai::AiBillingResult& billing) {
            ai::aiBillingSettlementProvider().settle(billing);
        };
        return ai::showRhythmNodeSummaryFlow(ai::aiAccessTokenReaderProvider(), page.data(), std::move(node),
                                             std::move(onBilling), *stories, std::move(workId), std::move(services));
    };
}

}  // namespace quillory::app
