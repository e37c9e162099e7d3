/*
 * Builds each board page from the registry's services and gives it callbacks that reach the router
 * above it. A page needs its services at construction, but the callbacks need the page, so each
 * builder makes a shared, still empty QPointer, lets the callbacks capture it, constructs the page
 * and then fills the pointer in. Until that last step, and again once the page is destroyed, the
 * callbacks find no router and navigation does nothing.
 */
#include "app/modular/modules/call_for_works_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/comment_panel_opener.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/call_for_works/presentation/call_admin_console_page.h"
#include "features/call_for_works/presentation/call_detail_page.h"
#include "features/call_for_works/presentation/call_home_page.h"
#include "features/call_for_works/presentation/call_list_page.h"
#include "features/call_for_works/presentation/call_mine_page.h"
#include "features/call_for_works/presentation/call_publish_page.h"
#include "features/call_for_works/presentation/publisher_organization_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/presentation/user_avatar_services.h"
#include "platform/preferences/preference_store.h"
#include "shell/storage_quota_exceeded_dialog.h"
#include "shared/images/image_loader.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QPointer>

namespace quillory::app {
namespace {

// The services of a board page; page is set once the page is built.
calls::CallPageServices callPageServices(const AppRouteBuildContext& context,
                                         const std::shared_ptr<QPointer<QWidget>>& page) {
    // The call repository is required and fetched with get; the image loader and toasts are
    // optional and fetched with find, so they may be null.
    AppServiceRegistry& registry = context.registry;
    calls::CallPageServices services;
    services.repository = registry.get<calls::CallRepository>();
    services.images = registry.find<images::ImageLoader>();
    // Looks the router up on each use instead of keeping it, since the page has no place in the
    // widget tree yet when this is made.
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters,
                               const AppQueryParameters& queryParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters, queryParameters);
    };
    // Answers null while the page is unset, gone or not under a router, so callers must check the
    // result.
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    // The lambda shares ownership of the toast service; without one the text is dropped.
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    return services;
}

// The page waits until the sheet is closed and reloads nothing afterwards.
// Ends when the pushed page closes or is replaced; at once when the page has no router.
QCoro::Task<void> pushUntilEndedAbove(std::shared_ptr<QPointer<QWidget>> page, QString name, AppQueryParameters query) {
    // The page pointer and the name are parameters by value, so they live in the coroutine's frame
    // and do not depend on the lambda that started it.
    AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    if (router == nullptr) co_return;
    // The pushed page's result is awaited only for its timing; the value is discarded.
    QCoro::Task<QVariant> pushing = router->pushNamedForResult(std::move(name), {}, std::move(query));
    co_await pushing;
}

}  // namespace

QWidget* buildCallHomeRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    // Callbacks used inside the page's constructor would still see an empty pointer, because it is
    // filled in only after construction. The same holds for every builder below.
    auto* built = new calls::CallHomePage(callPageServices(context, page), context.parent);
    *page = built;
    return built;
}

QWidget* buildCallListRoute(const AppRouteBuildContext& context, const QString& source) {
    auto page = std::make_shared<QPointer<QWidget>>();
    // The source goes to the page unchanged; the module passes "aggregated" or "platform".
    auto* built = new calls::CallListPage(callPageServices(context, page), source, context.parent);
    *page = built;
    return built;
}

QWidget* buildCallPublishRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    calls::CallPublishServices services;
    services.page = callPageServices(context, page);
    // Null when no organisation repository is registered; the publish page is built all the same.
    services.organizations = context.registry.find<calls::PublisherOrganizationRepository>();
    // Each page gets its own draft store object, but all of them work over the one registered
    // preference store.
    services.drafts = std::make_shared<calls::CallPublishDraftStore>(context.registry.get<platform::PreferenceStore>());
    // Takes the place of the current route instead of stacking on it, and does nothing when the
    // page has no router.
    services.replace = [page](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr) {
            router->replaceNamed(name, pathParameters);
        }
    };
    // Without the query parameter the optional is empty, which opens the form for a new call.
    auto* built = new calls::CallPublishPage(std::move(services), context.state.optionalQueryParameter(QStringLiteral("callId")),
                                             context.parent);
    *page = built;
    return built;
}

QWidget* buildCallMineRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    calls::CallMineServices services;
    services.page = callPageServices(context, page);
    // Returns the task itself, so the page can await the end of what it pushed.
    services.pushUntilEnded = [page](QString name, AppQueryParameters query) {
        return pushUntilEndedAbove(page, std::move(name), std::move(query));
    };
    auto* built = new calls::CallMinePage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCallAdminConsoleRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    // Built only to borrow its toast and navigator callbacks; the console works over the
    // administration repository. The callbacks own what they capture, so they outlive this local.
    const calls::CallPageServices board = callPageServices(context, page);
    calls::CallAdminServices services;
    services.repository = context.registry.get<calls::CallAdminRepository>();
    services.snack = board.snack;
    services.navigator = board.navigator;
    auto* built = new calls::CallAdminConsolePage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildPublisherOrganizationRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    const calls::CallPageServices board = callPageServices(context, page);
    AppServiceRegistry& registry = context.registry;
    calls::PublisherOrganizationServices services;
    // Required here: the module removes this route when the repository is not registered. The
    // session and avatar services below may be null.
    services.repository = registry.get<calls::PublisherOrganizationRepository>();
    services.session = registry.find<user::UserSessionController>();
    services.avatars = registry.find<user::UserAvatarServices>();
    services.images = board.images;
    services.snack = board.snack;
    services.navigator = board.navigator;
    // Copies the push callback, which still finds the router through the page pointer after this
    // function has returned. The dialog's action opens "cloud-space", a route that the cloud
    // backup module declares.
    services.showStorageFull = [push = board.push](QWidget* anchor) {
        return showStorageQuotaExceededDialog(anchor, [push] { push(QStringLiteral("cloud-space"), {}, {}); });
    };
    auto* built = new calls::PublisherOrganizationPage(std::move(services), context.parent);
    *page = built;
    return built;
}

QWidget* buildCallDetailRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    calls::CallDetailServices services;
    services.page = callPageServices(context, page);
    // Falls back to a launcher of its own when none is registered, so the page always gets one.
    services.launcher = context.registry.contains<AppUrlLauncher>() ? context.registry.get<AppUrlLauncher>()
                                                                     : std::make_shared<AppUrlLauncher>();
    // Without a comment repository openComments stays unset, so the page must test it before
    // calling.
    if (const auto repository = context.registry.find<comments::CommentRepository>()) {
        // The opener and the repository are captured by value and stay usable as long as the page
        // keeps the callback.
        services.openComments = [opener = commentPanelOpener(context.registry), repository](
                                    QWidget* anchor, comments::CommentTarget target) {
            return showRemoteCommentPanel(opener, repository, anchor, std::move(target));
        };
    }
    // For "/calls/42" the callId is "42".
    auto* built = new calls::CallDetailPage(std::move(services), context.state.pathParameter(QStringLiteral("callId")),
                                            context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
