#include "app/modular/modules/message_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/message_routes.h"
#include "features/message/application/message_unread_controller.h"
#include "features/message/data/quillory_message_repository.h"
#include "features/message/domain/composite_message_action_provider.h"
#include "features/message/domain/composite_message_route_resolver.h"
#include "features/social_core/data/quillory_social_client.h"

namespace quillory::app {
namespace {

AppText fixedText(QString text) {
    return [text = std::move(text)] { return text; };
}

QCoro::Task<void> disposeUnreadController(message::MessageUnreadController& controller) {
    controller.dispose();
    co_return;
}

}  // namespace

// The message entries carry fixed Chinese texts, not localisation keys.
AppSettingsContribution messageSettings() {
    return AppSettingsContribution{
        QStringLiteral("message"),
        fixedText(QStringLiteral("消息")),
        {{QStringLiteral("message-center"), fixedText(QStringLiteral("消息中心")),
          fixedText(QStringLiteral("查看系统通知与私信")), appearance::AppIconRole::notificationsFilled,
          QStringLiteral("message-center")}},
        AppSettingsGroup::Modules,
        300};
}

MessageAppModule::MessageAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("message"), QStringLiteral("消息中心"), QStringLiteral("/messages"),
                      QStringLiteral("消息通知与私信中心。")},
          4,
          {{QStringLiteral("message-center"), QStringLiteral("/messages")},
           {QStringLiteral("message-private-conversation"), QStringLiteral("/messages/private/:peerId")}}) {}

QCoro::Task<void> MessageAppModule::registerServices(AppServiceRegistry& registry) {
    registry.registerSingleton<message::MessageRepository>(
        std::make_shared<message::QuilloryMessageRepository>(
            registry.get<social::QuillorySocialClient>(), nullptr,
            registry.contains<social::SocialMockMode>() ? *registry.get<social::SocialMockMode>() : social::SocialMockMode{}));
    // The composites read the registry at every call: the wallet contributes after this module.
    registry.registerSingleton(std::make_shared<message::CompositeMessageRouteResolver>(
        [&registry] { return registry.getAll<message::MessageRouteResolver>(); }));
    registry.registerSingleton(std::make_shared<message::CompositeMessageActionProvider>(
        [&registry] { return registry.getAll<message::MessageActionProvider>(); }));
    registry.registerSingleton(std::make_shared<message::MessageUnreadController>(), &disposeUnreadController);
    co_return;
}

std::vector<AppRouteSpec> MessageAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"message-center") {
            route.builder = buildMessageCenterRoute;
        } else if (route.name == u"message-private-conversation") {
            route.builder = buildPrivateConversationRoute;
        } else {
            continue;
        }
        route.available = true;
    }
    return routes;
}

std::vector<AppSettingsContribution> MessageAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {messageSettings()};
}

}  // namespace quillory::app
