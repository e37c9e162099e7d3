#include "app/modular/modules/user_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/user_security_route_guard.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/library/presentation/library_mine_page.h"
#include "features/message/application/message_unread_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/user/application/user_session_controller.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

template <class T>
std::shared_ptr<T> userModuleServiceOrNone(const AppServiceRegistry& registry) {
    return registry.contains<T>() ? registry.get<T>() : nullptr;
}

// No call-administration check is passed: the mine route does not offer that row.
QWidget* buildUserModuleMinePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    library::LibraryMinePageServices services;
    services.session = userModuleServiceOrNone<user::UserSessionController>(registry);
    services.settings = userModuleServiceOrNone<settings::AppSettingsNotifier>(registry);
    services.unread = userModuleServiceOrNone<message::MessageUnreadController>(registry);
    services.updates = userModuleServiceOrNone<settings::AppUpdateNotifier>(registry);
    services.clipboard = userModuleServiceOrNone<AppClipboardService>(registry);
    services.toast = userModuleServiceOrNone<AppToastService>(registry);
    services.imageLoader = userModuleServiceOrNone<images::ImageLoader>(registry);
    if (std::shared_ptr<PlatformProfile> profile = userModuleServiceOrNone<PlatformProfile>(registry)) {
        services.platform = *profile;
    }
    auto page = std::make_shared<QPointer<QWidget>>();
    services.push = [page](const QString& name, const QHash<QString, QString>& pathParameters,
                           const AppQueryParameters& queryParameters) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router != nullptr) router->pushNamed(name, pathParameters, queryParameters);
    };
    auto* built = new library::LibraryMinePage(std::move(services), context.parent);
    *page = built;
    return built;
}

}  // namespace

AppSettingsContribution userAccountSettings() {
    return AppSettingsContribution{
        QStringLiteral("user.account"),
        moduleText(QStringLiteral("userSettingsSection")),
        {{QStringLiteral("user.profile"), moduleText(QStringLiteral("userProfileTitle")),
          moduleText(QStringLiteral("userProfileDescription")), QStringLiteral("person_outlined"),
          QStringLiteral("user-profile")},
         {QStringLiteral("user.legacy-card"), moduleText(QStringLiteral("legacyUserCardTitle")),
          moduleText(QStringLiteral("legacyUserCardSettingsDescription")), QStringLiteral("badge_outlined"),
          QStringLiteral("user-legacy-card")},
         // Shares the security entry's subtitle.
         {QStringLiteral("user.change-password"), moduleText(QStringLiteral("userChangePasswordTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), QStringLiteral("lock_outlined"),
          QStringLiteral("user-change-password")},
         {QStringLiteral("user.security"), moduleText(QStringLiteral("userSecurityTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), QStringLiteral("verified_user_outlined"),
          QStringLiteral("user-security")}},
        AppSettingsGroup::Account,
        80};
}

UserAppModule::UserAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("/user/profile"),
                      QStringLiteral("Anonymous guest mode, account login and security entry.")},
          4,
          {
         {QStringLiteral("library-mine"), QStringLiteral("/mine")},
         {QStringLiteral("mine-submissions"), QStringLiteral("/mine/submissions")},
         {QStringLiteral("mine-reading"), QStringLiteral("/mine/reading")},
         {QStringLiteral("mine-calls"), QStringLiteral("/mine/calls")},
         {QStringLiteral("login"), QStringLiteral("/login")},
         {QStringLiteral("user-login"), QStringLiteral("/user/login")},
         {QStringLiteral("user-register"), QStringLiteral("/user/register")},
         {QStringLiteral("user-backend-debug"), QStringLiteral("/user/dev-auth-entry")},
         {QStringLiteral("user-forgot-password"), QStringLiteral("/user/forgot-password")},
         {QStringLiteral("user-profile"), QStringLiteral("/user/profile")},
         {QStringLiteral("user-legacy-card"), QStringLiteral("/user/legacy-card")},
         {QStringLiteral("user-change-password"), QStringLiteral("/user/change-password")},
         {QStringLiteral("user-security"), QStringLiteral("/user/security")}
          }) {}

std::vector<AppRouteSpec> UserAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == QStringLiteral("library-mine")) {
            route.builder = buildUserModuleMinePage;
            route.available = true;
        }
    }
    return routes;
}

std::vector<std::shared_ptr<AppRouteGuard>> UserAppModule::buildRouteGuards() {
    return {std::make_shared<UserSecurityRouteGuard>()};
}

std::vector<AppSettingsContribution> UserAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {userAccountSettings()};
}

}  // namespace quillory::app
