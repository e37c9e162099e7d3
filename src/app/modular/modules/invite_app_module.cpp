/*
 * Wires the invitation feature into the app: a repository, a session view and a binder at
 * registration, then page builders for five routes, a route guard and a settings entry. Two
 * templates make the pages, one with the common page services and one that adds what sharing needs
 * on top. Page callbacks find their router through a shared slot filled after the page is made.
 * Registration must come before a page is built, because the common services fetch the repository
 * and the session with get.
 */
#include "app/modular/modules/invite_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/invite_module_services.h"
#include "app/modular/modules/invite_route_arguments.h"
#include "app/modular/modules/invite_route_guard.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/shell_services.h"
#include "features/invite/application/pending_personal_invite_binder.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/data/quillory_invite_repository.h"
#include "features/invite/presentation/invite_center_page.h"
#include "features/invite/presentation/invite_entry_page.h"
#include "features/invite/presentation/invite_relations_page.h"
#include "features/invite/presentation/invite_share_page.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/photos/picture_gallery_saver.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_share_service.h"
#include "shell/app_toast_service.h"
#include "shell/product_links.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace quillory::app {

// The item ends with the route name "invite-center", which must stay equal to the one the module
// declares and buildRoutes matches, or the entry would name no route.
AppSettingsContribution inviteSettings() {
    return AppSettingsContribution{
        QStringLiteral("invite.section"),
        moduleText(QStringLiteral("inviteSettingsSection")),
        {{QStringLiteral("invite.center"), moduleText(QStringLiteral("inviteCenterTitle")),
          moduleText(QStringLiteral("inviteSettingsDescription")), appearance::AppIconRole::personAddFilled,
          QStringLiteral("invite-center")}},
        AppSettingsGroup::Modules,
        90};
}

// These names are compared as text in buildRoutes; a name changed only here would keep its route
// but lose its page builder.
InviteAppModule::InviteAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("invite"), QStringLiteral("Invite"), QStringLiteral("/invite"),
                      QStringLiteral("Invite center, invite relations and invite-share entry.")},
          4,
          {{QStringLiteral("invite-center"), QStringLiteral("/invite")},
           {QStringLiteral("invite-relations"), QStringLiteral("/invite/relations")},
           {QStringLiteral("invite-share"), QStringLiteral("/invite/share")},
           {QStringLiteral("entity-share"), QStringLiteral("/share/entity")},
           {QStringLiteral("invite-entry"), QStringLiteral("/invite/entry")}}) {}

namespace {

// The invitation client with the network it alone uses, kept together.
struct OwnedInviteRepository {
    // offline: the community's development mode, where nothing may reach a server.
    OwnedInviteRepository(std::shared_ptr<user::UserAuthFeatureConfig> config, bool offline)
        : repository(network, [config, offline] { return offline ? QString() : inviteApiBaseUrl(*config); }) {}
    // Must stay declared before repository: members are built in this order and destroyed in
    // reverse, and the repository is constructed with a reference to this network.
    QNetworkAccessManager network;
    invite::QuilloryInviteRepository repository;
};

// The page slot is still empty when this runs. It is read only inside the callbacks, so the
// services can be made before the page that takes them.
invite::InvitePageServices invitePageServices(const AppRouteBuildContext& context,
                                              const std::shared_ptr<QPointer<QWidget>>& page) {
    AppServiceRegistry& registry = context.registry;
    invite::InvitePageServices services;
    services.repository = registry.get<invite::InviteRepository>();
    services.session = registry.get<invite::InviteSession>();
    services.pending = std::make_shared<invite::PendingPersonalInviteStore>(*registry.get<platform::PreferenceStore>());
    // Gives null before the page is set, after it is deleted or when no router stands above it;
    // push and replace are then dropped.
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters,
                               const AppQueryParameters& queryParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters, queryParameters);
    };
    services.replace = [routerOf](const QString& location) {
        if (AppRouter* router = routerOf()) router->replace(location);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    std::shared_ptr<AppToastService> toast = registry.find<AppToastService>();
    services.snack = [toast](const QString& text) {
        if (toast) toast->showInfo(text);
    };
    return services;
}

// The page's constructor must take the services first, then the extra arguments, then the parent.
// The entry page gets one extra argument, its code; the centre and relations pages get none.
template <class Page, class... Arguments>
QWidget* buildInvitePage(const AppRouteBuildContext& context, Arguments&&... arguments) {
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* built = new Page(invitePageServices(context, page), std::forward<Arguments>(arguments)..., context.parent);
    *page = built;
    return built;
}

// The share pages' services over the shell's clipboard, share sheet and pictures folder.
template <class Page, class Options>
QWidget* buildSharePage(const AppRouteBuildContext& context, Options options) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    invite::InviteShareServices services;
    services.page = invitePageServices(context, page);
    services.clipboard = registry.get<AppClipboardService>();
    // From here on the lookups use find, so share sheet, gallery, links, asset folder and image
    // loader may be missing. The clipboard above is fetched with get and has to be registered.
    services.share = registry.find<AppShareService>();
    services.gallery = registry.find<platform::PictureGallerySaver>();
    const std::shared_ptr<ProductLinks> links = registry.find<ProductLinks>();
    // Without registered links the standard ones stand in.
    services.webSite = links ? links->webSite : ProductLinks::standard().webSite;
    if (const std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) services.assetFolder = assets->path;
    services.images = registry.find<images::ImageLoader>();
    auto* built = new Page(std::move(services), std::move(options), context.parent);
    *page = built;
    return built;
}

}  // namespace

QCoro::Task<void> InviteAppModule::registerServices(AppServiceRegistry& registry) {
    const std::shared_ptr<social::SocialMockMode> mock = registry.find<social::SocialMockMode>();
    // With the mock mode on, the client's base address reads as an empty string. Otherwise it is
    // worked out from the configuration each time the client asks, so a changed environment counts
    // from the next time on.
    auto owned = std::make_shared<OwnedInviteRepository>(registry.get<user::UserAuthFeatureConfig>(), mock && mock->enabled);
    // This pointer shares ownership with owned but points at the repository inside it, so whoever
    // holds the repository also keeps its network alive.
    const std::shared_ptr<invite::InviteRepository> repository(owned, &owned->repository);
    registry.registerSingleton<invite::InviteRepository>(repository);
    const std::shared_ptr<invite::InviteSession> session =
        std::make_shared<UserInviteSession>(registry.get<user::UserSessionController>());
    registry.registerSingleton<invite::InviteSession>(session);
    // The binder gets the same repository and session objects that were just registered, so it
    // sees the same sign-in state as the pages.
    auto binder = std::make_shared<invite::PendingPersonalInviteBinder>(
        repository, session, std::make_shared<invite::PendingPersonalInviteStore>(*registry.get<platform::PreferenceStore>()));
    registry.registerSingleton(binder);
    // Started last, when the services and the binder itself are registered; the local pointer ends
    // with this function.
    binder->start();
    co_return;
}

std::vector<AppRouteSpec> InviteAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"invite-center") {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                // Asked for though the centre copies nothing itself.
                context.registry.get<AppClipboardService>();
                return buildInvitePage<invite::InviteCenterPage>(context);
            };
        } else if (route.name == u"invite-relations") {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                return buildInvitePage<invite::InviteRelationsPage>(context);
            };
        } else if (route.name == u"invite-share") {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                // The arguments are read from the location when the page is built. All three may
                // be missing, and the last option is left empty for this route.
                const InviteShareArguments arguments = InviteShareArguments::from(context.state);
                return buildSharePage<invite::InviteSharePage>(
                    context, invite::InviteShareOptions{arguments.communityId, arguments.communityInviteCode,
                                                        arguments.communityName, std::nullopt});
            };
        } else if (route.name == u"entity-share") {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                const EntityShareArguments arguments = EntityShareArguments::from(context.state);
                return buildSharePage<invite::EntitySharePage>(
                    context, invite::EntitySharePage::Arguments{arguments.title, arguments.path, arguments.subtitle,
                                                                arguments.communityId, arguments.communityName});
            };
        } else if (route.name == u"invite-entry") {
            route.builder = [](const AppRouteBuildContext& context) -> QWidget* {
                return buildInvitePage<invite::InviteEntryPage>(context, inviteEntryCode(context.state));
            };
        } else {
            // A name with no page here skips the line below the chain and keeps the builder and
            // flag the base class gave it.
            continue;
        }
        route.available = true;
    }
    return routes;
}

std::vector<std::shared_ptr<AppRouteGuard>> InviteAppModule::buildRouteGuards() {
    return {std::make_shared<InviteRouteGuard>()};
}

std::vector<AppSettingsContribution> InviteAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {inviteSettings()};
}

}  // namespace quillory::app
