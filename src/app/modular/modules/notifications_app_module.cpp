#include "app/modular/modules/notifications_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/notification/data/local_notification_service.h"
#include "features/notification/data/notification_repository.h"
#include "features/notification/presentation/notification_dev_test_page.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/notifications/desktop_notification_handler.h"
#include "shell/app_toast_service.h"

#include <QGuiApplication>
#include <QPointer>

namespace quillory::app {
namespace {

QCoro::Task<void> closeNotificationRepository(notification::NotificationRepository& repository) {
    repository.close();
    co_return;
}

QWidget* buildNotificationDevTestRoute(const AppRouteBuildContext& context) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new notification::NotificationDevTestPage(
        context.registry.get<notification::LocalNotificationService>(),
        context.registry.get<notification::NotificationRepository>(), context.registry.find<AppToastService>(),
        [page]() -> AppNavigator* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; },
        context.parent);
    *page = built;
    return built;
}

}  // namespace

NotificationsAppModule::NotificationsAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("notifications"), QStringLiteral("Notifications"), QStringLiteral("/dev/notifications"),
                      QStringLiteral("Native local notifications with iOS remote push probes.")},
          4,
          {{QStringLiteral("notification-dev-test"), QStringLiteral("/dev/notifications")}}) {}

QCoro::Task<void> NotificationsAppModule::registerServices(AppServiceRegistry& registry) {
    const QString product =
        QGuiApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Quillory") : QGuiApplication::applicationDisplayName();
    auto channel = std::make_shared<notification::NotificationPlatformChannel>(
        std::make_shared<platform::DesktopNotificationHandler>(QDBusConnection::sessionBus(), product,
                                                               QStringLiteral("quillory")));
    registry.registerSingleton(channel);
    registry.registerSingleton(std::make_shared<notification::LocalNotificationService>(channel));
    const std::shared_ptr<user::UserAuthFeatureConfig> config = registry.find<user::UserAuthFeatureConfig>();
    const std::weak_ptr<user::UserSessionController> session = registry.find<user::UserSessionController>();
    notification::NotificationAccount account{
        [config] { return config ? config->apiBaseUrl() : QString(); },
        [session]() -> std::optional<QString> {
            const std::shared_ptr<user::UserSessionController> held = session.lock();
            if (held == nullptr || !held->isAuthenticated()) return std::nullopt;
            return held->state().jwt;
        }};
    registry.registerSingleton(std::make_shared<notification::NotificationRepository>(std::move(account)),
                               &closeNotificationRepository);
    co_return;
}

std::vector<AppRouteSpec> NotificationsAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name != u"notification-dev-test") continue;
        route.builder = buildNotificationDevTestRoute;
        route.available = true;
    }
    return routes;
}

}  // namespace quillory::app
