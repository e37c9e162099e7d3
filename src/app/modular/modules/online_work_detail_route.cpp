/*
 * Builds the page of one store work and wraps it in the scope that handles going back. The page
 * gets its item id from the path, its services from the registry, and callbacks that find the
 * router above it through a shared QPointer filled after construction. Saved progress and comments
 * keep an empty callback when their service is not registered. Two coroutines do the waiting: one
 * reads the saved chapter, the other pushes a route and finishes with it.
 */
#include "app/modular/modules/online_work_detail_route.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/comment_panel_opener.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/comments/domain/comment_repository.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_work_detail_page.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_state_records.h"
#include "features/user/application/user_session_controller.h"
#include "shared/images/image_loader.h"
#include "shell/app_toast_service.h"
#include "shell/controls/safe_detail_pop_scope.h"

#include <QPointer>

namespace quillory::app {
namespace {

// Used by the page's own back callback and by the pop scope, so both ways out share one fallback.
const QString kWorkDetailFallback = QStringLiteral("/community-home");

// Takes its arguments by value because the caller's variables may be gone while the coroutine is
// suspended; the shared pointer keeps the store alive over the wait. No saved progress gives no
// chapter.
QCoro::Task<std::optional<QString>> workDetailSavedChapter(
    std::shared_ptr<reader::ReaderLocalStateRepository> store, QString stateWorkId) {
    QCoro::Task<std::optional<reader::ReaderProgressSnapshot>> loading = store->loadProgress(stateWorkId);
    const std::optional<reader::ReaderProgressSnapshot> progress = co_await loading;
    if (!progress) co_return std::nullopt;
    co_return progress->chapterId;
}

// If the router is already gone, the task finishes at once without a push. The pushed route's
// result is dropped, so the caller learns just that the wait is over.
QCoro::Task<void> workDetailPushAndWait(QPointer<AppRouter> router, QString name,
                                        QHash<QString, QString> path, online_store::DetailQuery query) {
    if (!router) co_return;
    QCoro::Task<QVariant> pushed =
        router->pushNamedForResult(std::move(name), std::move(path), std::move(query));
    co_await pushed;
}

}  // namespace

QWidget* buildOnlineWorkDetailRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const QString storeItemId = context.state.pathParameter(QStringLiteral("storeItemId"));
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    online_store::OnlineWorkDetailServices services;
    services.repository = registry.get<online_store::OnlineStoreRepository>();
    if (const auto session = registry.find<user::UserSessionController>()) {
        if (session->state().identity) services.userId = session->state().identity->id;
    }
    if (const auto store = registry.find<reader::ReaderLocalStateRepository>()) {
        // Copied at build time, so the reading state key stays in step with services.userId even
        // if the session changes while the page is open.
        const std::optional<QString> account = services.userId;
        services.savedChapterId = [store, account](QString item) {
            return workDetailSavedChapter(store, reader::remoteStoreReaderStateWorkId(account, item));
        };
    }
    if (const auto repository = registry.find<comments::CommentRepository>()) {
        services.openComments = [opener = commentPanelOpener(registry), repository](
                                    QWidget* anchor, comments::CommentTarget target) {
            return showRemoteCommentPanel(opener, repository, anchor, std::move(target));
        };
    }
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                               const online_store::DetailQuery& query) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, path, query);
    };
    services.pushAndWait = [routerOf](QString name, QHash<QString, QString> path,
                                      online_store::DetailQuery query) {
        return workDetailPushAndWait(QPointer<AppRouter>(routerOf()), std::move(name), std::move(path),
                                     std::move(query));
    };
    services.loginRequired = [page, routerOf] {
        if (AppRouter* router = routerOf()) openLoginRequiredPage(*page, *router);
    };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.back = [routerOf] { controls::returnFromDetail({routerOf(), {}}, kWorkDetailFallback); };
    services.imageLoader = registry.find<images::ImageLoader>();
    // Built without a parent because the scope below receives it and takes its place under
    // context.parent. For the same reason the scope's router is looked up from context.parent: the
    // page is not in the tree yet.
    auto* built = new online_store::OnlineWorkDetailPage(std::move(services), storeItemId, nullptr);
    *page = built;
    return new controls::SafeDetailPopScope({AppRouterView::routerAbove(context.parent), {}},
                                            kWorkDetailFallback, built, context.parent);
}

}  // namespace quillory::app
