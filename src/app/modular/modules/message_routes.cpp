#include "app/modular/modules/message_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/message_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_link_navigation.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/application/message_unread_notifier.h"
#include "features/message/presentation/message_center_page.h"
#include "features/message/presentation/message_private_conversation_page.h"
#include "features/user/application/user_session_controller.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// The services of a message page; page is set once the page is built.
message::MessageScreenServices messageScreenServices(const AppRouteBuildContext& context,
                                                     const std::shared_ptr<QPointer<QWidget>>& page) {
    AppServiceRegistry& registry = context.registry;
    message::MessageScreenServices services;
    services.repository = registry.get<message::MessageRepository>();
    services.resolver = registry.find<message::CompositeMessageRouteResolver>();
    services.actions = registry.find<message::CompositeMessageActionProvider>();
    if (const auto unread = registry.find<message::MessageUnreadController>()) services.unread = &unread->notifier();
    const std::weak_ptr<user::UserSessionController> session = registry.find<user::UserSessionController>();
    services.signedIn = [session] {
        const std::shared_ptr<user::UserSessionController> held = session.lock();
        return held != nullptr && held->isAuthenticated();
    };
    services.userId = [session] {
        const std::shared_ptr<user::UserSessionController> held = session.lock();
        return held != nullptr && held->state().identity ? held->state().identity->id : QString();
    };
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters,
                               const message::MessageRouteQuery& queryParameters, std::function<void()> onClose) {
        AppRouter* router = routerOf();
        if (router == nullptr) return;
        std::function<void(const QVariant&)> closed;
        if (onClose) closed = [onClose = std::move(onClose)](const QVariant&) { onClose(); };
        router->pushNamed(name, pathParameters, queryParameters, std::move(closed));
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.openLoginRequired = [page, routerOf] {
        if (AppRouter* router = routerOf()) openLoginRequiredPage(*page, *router);
    };
    services.location = [routerOf] {
        AppRouter* router = routerOf();
        return router != nullptr ? router->currentLocation() : QString();
    };
    const std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    const std::shared_ptr<AppClipboardService> clipboard = registry.find<AppClipboardService>();
    services.copy = [clipboard](QString text) -> QCoro::Task<void> {
        if (!clipboard) co_return;
        QCoro::Task<void> copying = clipboard->copyText(std::move(text));
        co_await copying;
    };
    return services;
}

}  // namespace

QWidget* buildMessageCenterRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new message::MessageCenterPage(messageScreenServices(context, page), context.parent);
    *page = built;
    if (const auto session = context.registry.find<user::UserSessionController>()) {
        QObject::connect(session.get(), &user::UserSessionController::changed, built,
                         &message::MessageCenterPage::sessionChanged);
    }
    return built;
}

QWidget* buildPrivateConversationRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    const PrivateConversationArguments arguments = PrivateConversationArguments::from(context.state);
    auto* built = new message::MessagePrivateConversationPage(messageScreenServices(context, page), arguments.peerId,
                                                              arguments.peerName, arguments.peerAvatarUrl,
                                                              context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
