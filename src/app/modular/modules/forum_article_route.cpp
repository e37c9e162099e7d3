/*
 * Puts together the forum article page and wraps it in a scope that handles leaving it. Services
 * are looked up in the registry at build time, while the page's callbacks look up the router each
 * time they run, through a shared slot filled once the page exists. The page's back action and the
 * scope use the same fallback location.
 */
#include "app/modular/modules/forum_article_route.h"

#include "app/modular/app_service_registry.h"
#include "features/comments/application/comment_draft_book.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/comments/domain/comment_repository.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_article_detail_page.h"
#include "features/community/presentation/forum_article_editor_sheet.h"
#include "features/user/application/user_session_controller.h"
#include "shared/images/image_loader.h"
#include "shell/app_toast_service.h"
#include "shell/controls/safe_detail_pop_scope.h"

#include <QPointer>

namespace quillory::app {
namespace {

const QString kArticleFallback = QStringLiteral("/community-home");

}  // namespace

QWidget* buildForumArticleRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const ForumArticleArguments arguments = ForumArticleArguments::from(context.state);
    // The callbacks below are made before the page, so they share this slot instead of a widget
    // pointer. It is empty until the page is assigned and turns null when the page is deleted;
    // push and openLogin then do nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };

    community::ForumArticleDetailServices services;
    services.forum = registry.find<community::ForumRepository>();
    services.communities = registry.find<community::CommunityRepository>();
    services.comments = registry.find<comments::CommentRepository>();
    const std::shared_ptr<user::UserSessionController> session = registry.find<user::UserSessionController>();
    // Worked out at each call, so a later sign-in or sign-out shows. The identity is tested apart
    // from the signed-in flag because its id is read next.
    services.userId = [session]() -> std::optional<QString> {
        if (!session || !session->isAuthenticated() || !session->state().identity) return std::nullopt;
        return session->state().identity->id;
    };
    services.session = session;
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, path, query);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.back = [routerOf] { controls::returnFromDetail({routerOf(), {}}, kArticleFallback); };
    services.editArticle = community::showForumArticleEditorSheet;
    services.thread.drafts = registry.find<comments::CommentDraftBook>();
    services.thread.openLogin = [routerOf] {
        if (AppRouter* router = routerOf()) AppAuthNavigation::pushLoginRequired(*router);
    };
    // Only a bare pointer is handed over, so another owner must keep the image loader alive while
    // the page uses it.
    if (const auto loader = registry.find<images::ImageLoader>()) services.pictures = loader.get();
    services.commentCounts = registry.find<community::ForumCommentCounts>();
    auto* built = new community::ForumArticleDetailPage(std::move(services), arguments.articleId,
                                                        arguments.communityId, arguments.forumId, nullptr);
    *page = built;
    // The scope is returned, not the page, which was made without a parent and is handed to it.
    // The router is therefore taken from context.parent: the page itself is not yet placed under
    // one.
    return new controls::SafeDetailPopScope({AppRouterView::routerAbove(context.parent), {}}, kArticleFallback,
                                            built, context.parent);
}

}  // namespace quillory::app
