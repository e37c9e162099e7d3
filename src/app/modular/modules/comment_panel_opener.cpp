/*
 * Shows the comment panel in a sheet and turns the way the sheet closed into a result.
 * commentPanelOpener looks up the shared services once, and each call of the function it returns
 * runs openPanel. The panel's callbacks do not navigate themselves: they leave the wanted route in
 * a shared slot and close the sheet, and the waiting coroutine then runs it.
 */
#include "app/modular/modules/comment_panel_opener.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/comments/application/comment_draft_book.h"
#include "features/comments/presentation/comment_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// The arguments are taken by value because the coroutine outlives the call that started it. The
// context must be valid at the call; after the wait it is reached only through the QPointer below.
QCoro::Task<std::optional<comments::CommentPanelResult>> openPanel(
    QWidget* context, std::shared_ptr<const AppToastService> toasts, std::shared_ptr<comments::CommentDraftBook> drafts,
    std::shared_ptr<comments::CommentRepository> repository, comments::CommentTarget target,
    comments::CommentPanelStrings strings) {
    // Becomes null if the page is destroyed while the sheet is open.
    const QPointer<QWidget> page(context);
    const AppSurfaceContext surface = AppSurfaceContext::of(context);
    // The sheet's height limit uses the same fraction, so the panel fills it. At 72 % a height of
    // 905 gives 651.6, cut to 651.
    const int height = int(surface.screenSize().height() * comments::CommentPanel::kSheetHeightFraction);
    AppSheetConfig config;
    config.maxWidth = 640;
    config.showHeader = false;
    config.isDismissible = true;
    config.contentKey = QStringLiteral("comment-panel");
    config.maxHeightFraction = comments::CommentPanel::kSheetHeightFraction;
    config.contentTopPadding = 0;
    // Routes open once the sheet has gone, over the page that opened it.
    auto routeAfter = std::make_shared<std::function<void(AppRouter&)>>();
    const AppPanelContent content = [repository, target, strings, toasts, drafts, height,
                                     routeAfter](AppPanel& panel) -> QWidget* {
        AppPanel* handle = &panel;
        comments::CommentPanelOptions options;
        options.repository = repository;
        options.target = target;
        options.strings = strings;
        comments::CommentPanelServices services;
        // Closing the sheet with Escape or the barrier keeps what was typed for the next opening.
        services.drafts = drafts;
        // The slot is filled before close(), since closing lets the coroutine go on and read it.
        services.openAuthor = [handle, routeAfter](const QString& authorId) {
            *routeAfter = [authorId](AppRouter& router) {
                router.pushNamed(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), authorId}}, {});
            };
            handle->close();
        };
        services.openLogin = [handle, routeAfter] {
            *routeAfter = [](AppRouter& router) { AppAuthNavigation::pushLoginRequired(router); };
            handle->close();
        };
        // The toast service may be null; the message is then dropped.
        services.snack = [toasts](const QString& text) {
            if (toasts) toasts->showInfo(text);
        };
        // Of the panel's callbacks only this one closes with true, which openPanel reports as a
        // result. The value passed in is not used.
        services.close = [handle](comments::CommentPanelResult) { handle->close(true); };
        auto* shown = new comments::CommentPanel(std::move(options), std::move(services));
        shown->setFixedHeight(height);
        return shown;
    };
    QCoro::Task<std::optional<QVariant>> showing = AppSheet::show(surface, config, content);
    const std::optional<QVariant> closed = co_await showing;
    // The slot stays empty unless a callback filled it. If the page has gone, or no router is
    // above it, the route is dropped.
    if (*routeAfter && page) {
        if (AppRouter* router = AppRouterView::routerAbove(page.data())) (*routeAfter)(*router);
    }
    // An absent or false value gives nothing.
    if (closed && closed->toBool()) co_return comments::CommentPanelResult{};
    co_return std::nullopt;
}

}  // namespace

// The opener keeps the services and not the registry. Both are looked up here and never again, so
// one that is registered later stays null for this opener.
CommentPanelOpener commentPanelOpener(AppServiceRegistry& registry) {
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    const std::shared_ptr<comments::CommentDraftBook> drafts = registry.find<comments::CommentDraftBook>();
    return [toasts, drafts](QWidget* context, std::shared_ptr<comments::CommentRepository> repository,
                            comments::CommentTarget target, comments::CommentPanelStrings strings) {
        return openPanel(context, toasts, drafts, std::move(repository), std::move(target), std::move(strings));
    };
}

// The opener must not be empty, as calling an empty std::function throws. The panel's result is
// awaited only to know when the sheet has closed.
QCoro::Task<void> showRemoteCommentPanel(CommentPanelOpener opener,
                                         std::shared_ptr<comments::CommentRepository> repository, QWidget* anchor,
                                         comments::CommentTarget target) {
    QCoro::Task<std::optional<comments::CommentPanelResult>> showing =
        opener(anchor, std::move(repository), std::move(target), comments::CommentCopy::remotePanelStrings());
    co_await showing;
}

}  // namespace quillory::app
