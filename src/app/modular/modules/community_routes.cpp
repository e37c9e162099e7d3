/*
 * Builds the community's editing, verification, cooperation, academy-master and console pages.
 * Each builder creates an empty page holder, gets the common navigation and toast callbacks from
 * one helper, adds the repositories its page needs, and points the holder at the page once it is
 * constructed. The callbacks capture the holder and the services found, not the build context, so
 * they stay usable after the builder returns. Academy ids and invite codes come from the path,
 * except for the editor, which reads an optional id from the query.
 */
#include "app/modular/modules/community_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/community/data/community_category_repository.h"
#include "features/community/data/community_editor_draft_store.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/academy_master_repository.h"
#include "features/community/data/community_cooperation_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/data/moderation_repository.h"
#include "features/community/presentation/academy_master_page.h"
#include "features/community/presentation/community_add_edit_page.h"
#include "features/community/presentation/community_console_page.h"
#include "features/community/presentation/community_cooperation_console_page.h"
#include "features/community/presentation/community_public_cooperation_page.h"
#include "features/community/presentation/community_verification_page.h"
#include "features/community/presentation/community_verification_review_page.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/store_operation_page.h"
#include "features/user/application/user_session_controller.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"
#include "shell/storage_quota_exceeded_dialog.h"

#include <QPointer>

namespace quillory::app {
namespace {

// The navigation and toasts of a page; page is set once the page is built.
community::CommunityPageServices communityPageServices(const AppRouteBuildContext& context,
                                                       const std::shared_ptr<QPointer<QWidget>>& page) {
    // The holder is still empty when this runs, so the lambdas must capture the shared pointer and
    // test what it holds at each call. Copying the page pointer out here would fix it at null, and
    // no callback would ever reach a router.
    community::CommunityPageServices services;
    services.navigator = [page]() -> AppNavigator* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    // Looked up once and shared by the callback; with no toast service registered, messages are
    // dropped without an error.
    std::shared_ptr<AppToastService> toast = context.registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    services.openRoute = [page](const QString& name, const QHash<QString, QString>& path,
                                const QList<std::pair<QString, QString>>& query) {
        if (*page == nullptr) return;
        if (AppRouter* router = AppRouterView::routerAbove(*page)) router->pushNamed(name, path, query);
    };
    // Does nothing when the page is gone or sits under no router, the same as openRoute.
    services.openLogin = [page] {
        if (*page == nullptr) return;
        if (AppRouter* router = AppRouterView::routerAbove(*page)) AppAuthNavigation::pushLoginRequired(*router);
    };
    return services;
}

}  // namespace

QWidget* buildCommunityAddEditRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityAddEditServices services;
    services.page = communityPageServices(context, page);
    services.repository = registry.get<community::CommunityRepository>();
    services.categories = registry.get<community::CommunityCategoryRepository>();
    // The editor's drafts are kept through the registered preference store.
    services.drafts = community::SharedPreferencesCommunityEditorDraftStore::create(
        registry.get<platform::PreferenceStore>());
    services.session = registry.find<user::UserSessionController>();
    // The inner lambda runs only when the dialog calls it, by which time the page may have been
    // closed, so the holder is tested then and not when the dialog opens.
    services.storageFull = [page](QWidget* anchor) {
        return showStorageQuotaExceededDialog(anchor, [page] {
            if (*page == nullptr) return;
            if (AppRouter* router = AppRouterView::routerAbove(*page)) router->pushNamed(QStringLiteral("cloud-space"));
        });
    };
    // With no "id" in the query the page receives none; an id selects the academy to edit.
    auto* built = new community::CommunityAddEditPage(
        std::move(services), CommunityAddEditArguments::from(context.state).communityId, context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityVerificationRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityVerificationServices services;
    services.page = communityPageServices(context, page);
    services.repository = context.registry.get<community::CommunityRepository>();
    // The id is a path parameter and reads as empty when absent, so the page gets a plain string
    // and not an optional.
    auto* built = new community::CommunityVerificationPage(
        std::move(services), context.state.pathParameter(QStringLiteral("id")), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityVerificationReviewRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityVerificationReviewServices services;
    services.page = communityPageServices(context, page);
    services.repository = context.registry.get<community::CommunityRepository>();
    // No id is passed on: unlike the verification page above, this one is not tied to one academy
    // by its location.
    auto* built = new community::CommunityVerificationReviewPage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityCooperationConsoleRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityCooperationConsoleServices services;
    services.page = communityPageServices(context, page);
    services.repository = context.registry.get<community::CommunityRepository>();
    services.cooperation = context.registry.get<community::CommunityCooperationRepository>();
    // Fetched with find, so it may be null, and the page receives it as it is.
    services.clipboard = context.registry.find<AppClipboardService>();
    auto* built = new community::CommunityCooperationConsolePage(
        std::move(services), context.state.pathParameter(QStringLiteral("id")), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityPublicCooperationRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityPublicCooperationServices services;
    services.page = communityPageServices(context, page);
    services.cooperation = context.registry.get<community::CommunityCooperationRepository>();
    services.clipboard = context.registry.find<AppClipboardService>();
    // The page is keyed by the invite code of the path, not by an academy id, and gets only the
    // cooperation repository, not the academy one.
    auto* built = new community::CommunityPublicCooperationPage(
        std::move(services), context.state.pathParameter(QStringLiteral("inviteCode")), context.parent);
    *page = built;
    return built;
}

QWidget* buildAcademyMasterRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::AcademyMasterServices services;
    services.page = communityPageServices(context, page);
    // The page works from the academy-master repository alone and takes nothing from the path or
    // query.
    services.repository = context.registry.get<community::AcademyMasterRepository>();
    auto* built = new community::AcademyMasterPage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCommunityConsoleRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    community::CommunityConsoleServices services;
    services.page = communityPageServices(context, page);
    services.repository = context.registry.get<community::CommunityRepository>();
    services.moderation = context.registry.get<community::ModerationRepository>();
    services.forum = context.registry.get<community::ForumRepository>();
    // The store and the image loader are resolved now and kept by the lambda, so a page made later
    // needs no registry. Navigation and toasts come from the services passed at the call, so the
    // operation page acts through those and not through the console page's own.
    services.storeOperationPage = [store = context.registry.get<online_store::OnlineStoreRepository>(),
                                   images = context.registry.find<images::ImageLoader>()](
                                      const QString& communityId,
                                      const community::CommunityPageServices& pushed) -> QWidget* {
        online_store::StoreOperationServices operation;
        operation.store = store;
        operation.imageLoader = images;
        operation.navigator = pushed.navigator;
        operation.snack = pushed.snack;
        // pushed is a reference that is good only for this call, while the new page keeps its
        // callback, so the function is copied before it is captured.
        const auto openRoute = pushed.openRoute;
        // Fits a two-argument callback onto the three-argument one by passing an empty query:
        // openRoute("x", path) becomes openRoute("x", path, {}).
        operation.openRoute = [openRoute](const QString& name, const QHash<QString, QString>& path) {
            if (openRoute) openRoute(name, path, {});
        };
        // Made without a parent, so whoever calls this factory has to place or delete the widget.
        return new online_store::StoreOperationPage(std::move(operation), communityId);
    };
    // Uses replaceNamed where the other callbacks push, so home takes the place of the current
    // route instead of being stacked on top of it.
    services.goHome = [page] {
        if (*page == nullptr) return;
        if (AppRouter* router = AppRouterView::routerAbove(*page)) router->replaceNamed(QStringLiteral("community-home"));
    };
    // services is moved from here on; the holder, shared with its callbacks, is set right after,
    // so navigation from inside this constructor has no effect.
    auto* built = new community::CommunityConsolePage(std::move(services),
                                                      context.state.pathParameter(QStringLiteral("id")), context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
