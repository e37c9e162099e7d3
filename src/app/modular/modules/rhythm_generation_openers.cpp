/*
 * Makes the two callbacks that start AI generation for an outline node. The registry is searched
 * once, when the openers are made; each request then builds its own flow services from the
 * captured pointers and the page it was asked from. Both flows get the same billing listener,
 * sign-in step and notices, and differ in the nodes they take and the result they give.
 */
#include "app/modular/modules/rhythm_generation_openers.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/rhythm_chapter_generation_flow.h"
#include "features/ai/presentation/rhythm_outline_generation_flow.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {

namespace {

ai::RhythmGenerationFlowServices rgoServices(std::shared_ptr<database::AppDatabase> db,
                                             std::shared_ptr<const AppToastService> toasts, QPointer<QWidget> page) {
    ai::RhythmGenerationFlowServices services;
    services.db = std::move(db);
    // The router is looked up when sign-in is asked for, not now. The page may be gone by then, in
    // which case the guarded pointer is null and nothing opens.
    services.openSignIn = [page] {
        AppRouter* router = page ? AppRouterView::routerAbove(page.data()) : nullptr;
        if (router != nullptr) openLoginRequiredPage(page.data(), *router);
    };
    // Each notice replaces the one before.
    auto shown = std::make_shared<ToastHandle>();
    // The handle is shared because the callback may be copied and has to remember the last notice
    // between calls. Each request makes its own handle, so two generations do not dismiss each
    // other's notices.
    services.showMessage = [toasts, shown](const QString& text) {
        if (!toasts) return;
        // On the first message this dismisses a handle that no toast has been assigned to yet.
        shown->dismiss();
        *shown = toasts->showInfo(text);
    };
    return services;
}

ai::AiBillingListener rgoBilling() {
    return [](const ai::AiBillingResult& billing) { ai::aiBillingSettlementProvider().settle(billing); };
}

}  // namespace

RhythmGenerationOpeners rhythmGenerationOpeners(AppServiceRegistry& registry) {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = registry.find<story::StoryWorkspaceRepository>();
    // An unset function throws when called, so users of the result must test it first.
    if (!workspace) return {};
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    std::shared_ptr<story::StoryRepository> stories = workspace->storyRepository();
    std::shared_ptr<database::AppDatabase> db = workspace->database();
    RhythmGenerationOpeners openers;
    // The flow takes the story repository by reference; the captured shared pointer keeps it alive
    // while the opener exists.
    openers.children = [stories, db, toasts](QWidget* context, QString workId, story::RhythmTreeOutlineNode node) {
        const QPointer<QWidget> page(context);
        return ai::showRhythmOutlineGenerationFlow(ai::aiAccessTokenReaderProvider(), page.data(), std::move(node),
                                                   rgoBilling(), *stories, std::move(workId), rgoServices(db, toasts, page));
    };
    openers.chapters = [stories, db, toasts](QWidget* context, QString workId, story::RhythmTreeOutlineNode beat,
                                             story::RhythmTreeOutlineNode parent) {
        // Wrapped before the flow starts, so the sign-in callback can tell later whether the page
        // still exists.
        const QPointer<QWidget> page(context);
        return ai::showRhythmChapterGenerationFlow(ai::aiAccessTokenReaderProvider(), std::move(beat), page.data(),
                                                   rgoBilling(), std::move(parent), *stories, std::move(workId),
                                                   rgoServices(db, toasts, page));
    };
    return openers;
}

}  // namespace quillory::app
