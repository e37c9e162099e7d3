/*
 * Builds the community home page and the list of the user's own academies. Each builder makes an
 * empty page holder, fills a services struct whose callbacks capture that holder, moves the struct
 * into the new page and only then points the holder at it. Callbacks therefore reach the router
 * through the live page, and without one they open nothing. The home page's services also carry
 * those of the alliance page, including a factory for the invite-code field.
 */
#include "app/modular/modules/community_home_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/comments/domain/comment_repository.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/community_notice_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/community_home_page.h"
#include "features/community/presentation/community_mine_page.h"
#include "features/community/presentation/forum_article_editor_sheet.h"
#include "features/invite/presentation/invite_code_field.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// Takes the holder rather than the page, so a destroyed page reads as null here instead of leaving
// a dangling pointer.
AppRouter* routerOf(const std::shared_ptr<QPointer<QWidget>>& page) {
    return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
}

// The loader is passed as a bare pointer taken from a temporary shared pointer, so another owner
// must keep it alive as long as the page uses it. With no loader registered the pointer is null;
// the asset store stays shared.
cards::CommunityHeaderPictureSources pictureSources(AppServiceRegistry& registry) {
    return {registry.find<images::ImageLoader>().get(), registry.find<assets::AppAssetStore>()};
}

// Returns the field with two functions that read and enable it, so the caller needs no knowledge
// of the field's type. The submitted text is dropped on the way to onSubmitted; it is read back
// through the first function.
community::CommunityInviteEntry makeCommunityInviteEntry(QWidget* parent, std::function<void()> onSubmitted) {
    invite::InviteCodeFieldParams params;
    params.hint = l10n::AppLocalizations::of().communityInviteCodeFieldLabel();
    params.onSubmitted = [onSubmitted](const QString&) {
        if (onSubmitted) onSubmitted();
    };
    auto* field = new invite::InviteCodeField(std::move(params), parent);
    // Both functions may outlive the field, which its parent can delete. Afterwards reading gives
    // an empty string and enabling does nothing.
    const QPointer<invite::InviteCodeField> guard(field);
    return {field, [guard] { return guard ? guard->text() : QString(); },
            [guard](bool enabled) {
                if (guard) guard->setFieldEnabled(enabled);
            }};
}

}  // namespace

QWidget* buildCommunityHomeRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityHomeServices services;
    // A reference into services, so the alliance members must be filled before services is moved
    // into the page below.
    community::CommunityAllianceServices& alliance = services.alliance;
    alliance.repository = registry.get<community::CommunityRepository>();
    alliance.notices = registry.find<community::CommunityNoticeRepository>();
    alliance.forums = registry.find<community::ForumRepository>();
    alliance.comments = registry.find<comments::CommentRepository>();
    alliance.commentCounts = registry.find<community::ForumCommentCounts>();
    alliance.pictures = pictureSources(registry);
    // onClose runs whether or not a route opens: at once when there is no router, otherwise from
    // the router's result callback. A caller that refreshes or unlocks something in onClose is
    // thus not left waiting.
    alliance.push = [page](const QString& name, const QHash<QString, QString>& path,
                           const QList<std::pair<QString, QString>>& query, std::function<void()> onClose) {
        AppRouter* router = routerOf(page);
        if (router == nullptr) {
            // Nothing opened, so nothing is left to wait for.
            if (onClose) onClose();
            return;
        }
        router->pushNamed(name, path, query, [onClose](const QVariant&) {
            if (onClose) onClose();
        });
    };
    alliance.openLogin = [page](const QString& from) {
        if (AppRouter* router = routerOf(page)) AppAuthNavigation::pushLoginRequired(*router, from);
    };
    alliance.inviteEntry = makeCommunityInviteEntry;
    services.session = registry.find<user::UserSessionController>();
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    // readClipboard is assigned only when the service exists; otherwise it keeps its default.
    if (const std::shared_ptr<AppClipboardService> clipboard = registry.find<AppClipboardService>()) {
        services.readClipboard = [clipboard] { return clipboard->readText(); };
    }
    services.editArticle = community::showForumArticleEditorSheet;
    // The holder is still null while this constructor runs. A push made from inside it would find
    // no router and call onClose straight away.
    auto* built = new community::CommunityHomePage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityMineRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityMineServices services;
    // Asked anew at each use, so the page gets null instead of a stale navigator once it is
    // detached from a router.
    services.page.navigator = [page]() -> AppNavigator* { return routerOf(page); };
    services.page.openRoute = [page](const QString& name, const QHash<QString, QString>& path,
                                     const QList<std::pair<QString, QString>>& query) {
        if (AppRouter* router = routerOf(page)) router->pushNamed(name, path, query);
    };
    services.repository = registry.get<community::CommunityRepository>();
    services.pictures = pictureSources(registry);
    auto* built = new community::CommunityMinePage(std::move(services), context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
