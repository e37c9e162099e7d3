/*
 * Wires up the account side of the app: it registers the sign-in services, gives the declared
 * account routes their pages and adds the account entries to the settings. Registration restores
 * the backend environment first, then builds the token store, the account repository and the
 * session controller, and ends with the upload and avatar services that depend on them. Route
 * building picks a page builder by route name. Pages navigate through a shared pointer that is
 * filled after construction, and the router above the page is looked up from it on each call.
 */
#include "app/modular/modules/user_app_module.h"

#include "core/spawn_logged.h"
#include "features/invite/presentation/invite_reward_sheet.h"

#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/app_user_avatar_services.h"
#include "app/modular/modules/call_for_works_routes.h"
#include "app/modular/modules/online_store_routes.h"
#include "app/modular/modules/submission_routes.h"
#include "app/modular/modules/user_security_route_guard.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/shell_services.h"
#include "core/api_base_url_resolver.h"
#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "features/account/presentation/user_profile_page.h"
#include "features/account/presentation/user_register_page.h"
#include "features/call_for_works/data/call_admin_repository.h"
#include "features/cloud_backup/data/quillory_upload_repository.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/data/invite_repository.h"
#include "features/library/presentation/library_mine_page.h"
#include "features/message/application/message_unread_controller.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/user/application/online_avatar_picker.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/desktop_social_sign_in.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/quillory_checkin_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/data/user_backend_environment_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/user/presentation/legacy_user_card_page.h"
#include "features/user/presentation/user_account_security_page.h"
#include "features/user/presentation/user_avatar_services.h"
#include "features/user/presentation/user_backend_debug_page.h"
#include "features/user/presentation/user_change_password_page.h"
#include "features/user/presentation/user_forgot_password_page.h"
#include "features/user/presentation/user_sign_in_page.h"
#include "platform/network/app_lifecycle_source.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_secure_store.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include <functional>

namespace quillory::app {
namespace {

// Takes the repository by value so that the coroutine's frame keeps it alive until the answer
// arrives, even if the page that asked is closed. A request that throws passes its exception on
// and is not read as "no access".
QCoro::Task<bool> callAdminAccess(std::shared_ptr<calls::CallAdminRepository> admin) {
    QCoro::Task<social::ActorContext> asking = admin->fetchActorContext();
    const social::ActorContext context = co_await asking;
    co_return context.hasGlobalCommunityAccess;
}

// Ends when the pushed page closes; at once when the page has no router.
QCoro::Task<void> pushUntilClosedAbove(QPointer<QWidget> page, QString name) {
    // The page is looked at only here, before the await, so it may be destroyed while the pushed
    // page is open. The pushed page's result is dropped: the caller learns only that it has
    // closed.
    AppRouter* router = page != nullptr ? AppRouterView::routerAbove(page) : nullptr;
    if (router == nullptr) co_return;
    QCoro::Task<QVariant> pushing = router->pushNamedForResult(std::move(name));
    co_await pushing;
}

// The services here are taken with find, so a missing one is simply null in the struct. The
// platform profile is copied by value, and without a registered profile the struct keeps its own
// default.
QWidget* buildUserModuleMinePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    library::LibraryMinePageServices services;
    services.session = registry.find<user::UserSessionController>();
    services.settings = registry.find<settings::AppSettingsNotifier>();
    services.unread = registry.find<message::MessageUnreadController>();
    services.updates = registry.find<settings::AppUpdateNotifier>();
    services.clipboard = registry.find<AppClipboardService>();
    services.toast = registry.find<AppToastService>();
    services.imageLoader = registry.find<images::ImageLoader>();
    if (std::shared_ptr<PlatformProfile> profile = registry.find<PlatformProfile>()) {
        services.platform = *profile;
    }
    auto page = std::make_shared<QPointer<QWidget>>();
    services.push = [page](const QString& name, const QHash<QString, QString>& pathParameters,
                           const AppQueryParameters& queryParameters) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router != nullptr) router->pushNamed(name, pathParameters, queryParameters);
    };
    // This lambda is not a coroutine itself. It passes the pointer to a free coroutine, which
    // holds its own copy, so the captures need not outlive the call.
    services.pushUntilClosed = [page](const QString& name) -> QCoro::Task<void> {
        return pushUntilClosedAbove(*page, name);
    };
    services.growthRepository = registry.find<invite::GrowthRepository>();
    // The administration row asks the server whether this account may administer calls.
    if (std::shared_ptr<calls::CallAdminRepository> admin = registry.find<calls::CallAdminRepository>()) {
        // Set only when an administration repository is registered; otherwise the callback stays
        // unset.
        services.callAdminAccess = [admin]() -> QCoro::Task<bool> { return callAdminAccess(admin); };
    }
    services.lifecycle = std::make_shared<platform::QtAppLifecycleSource>();
    auto* built = new library::LibraryMinePage(std::move(services), context.parent);
    *page = built;
    return built;
}

// The router above the page once it is built; a route name the table does
// not know is reported, not thrown into the page.
user::UserAuthNavigation userModuleAuthNavigation(const std::shared_ptr<QPointer<QWidget>>& page) {
    // Captures the holder and not the page, so the navigation can be created first and still reach
    // the page that is stored later.
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    // The one path for the three route changes below: without a router nothing happens, and
    // whatever the change throws is reported under "user-auth-page". The navigator callback hands
    // out the router itself, so calls made through it do not pass through this catch.
    const auto route = [routerOf](const std::function<void(AppRouter&)>& change) {
        AppRouter* router = routerOf();
        if (router == nullptr) return;
        try {
            change(*router);
        } catch (...) {
            reportUncaughtFailure(std::current_exception(), QStringLiteral("user-auth-page"));
        }
    };
    user::UserAuthNavigation navigation;
    navigation.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    navigation.pushNamed = [route](const QString& name, const user::UserAuthQuery& query) {
        // Capturing by reference holds only because route runs the function before it returns. The
        // same goes for the two callbacks below; with a delayed call, the name and the query would
        // dangle.
        route([&](AppRouter& router) { router.pushNamed(name, {}, query); });
    };
    navigation.pushNamedWithPath = [route](const QString& name, const QHash<QString, QString>& pathParameters) {
        route([&](AppRouter& router) { router.pushNamed(name, pathParameters, {}); });
    };
    navigation.goNamed = [route](const QString& name) {
        route([&](AppRouter& router) { router.goNamed(name); });
    };
    return navigation;
}

// The page's navigation finds the router above it once the page is built.
template <class MakePage>
QWidget* buildUserModuleRoutedPage(MakePage makePage) {
    // The order matters: makePage receives the navigation while the holder is still empty, and the
    // holder is filled afterwards, so navigation called from a page's constructor does nothing.
    // makePage runs exactly once and before this function returns. The callers rely on that when
    // they capture by reference and move their services out.
    auto page = std::make_shared<QPointer<QWidget>>();
    QWidget* built = makePage(userModuleAuthNavigation(page));
    *page = built;
    return built;
}

QWidget* buildUserModuleSignInPage(const AppRouteBuildContext& context,
                                   std::shared_ptr<const user::UserAuthFeatureConfig> config) {
    AppServiceRegistry& registry = context.registry;
    user::UserSignInPageServices services;
    // Passes the address of the object that userSessionProvider() returns, as the other account
    // pages below do, while the mine page takes a controller from the registry.
    services.session = &user::userSessionProvider();
    services.config = std::move(config);
    services.toast = registry.find<AppToastService>();
    if (std::shared_ptr<PlatformProfile> profile = registry.find<PlatformProfile>()) {
        services.platform = *profile;
    }
    if (std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) {
        services.assetFolder = assets->path;
    }
    // The services are moved into the page inside this call, so every field has to be set
    // beforehand. The navigation comes last because it is made only here.
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        services.navigation = std::move(navigation);
        return new user::UserSignInPage(std::move(services),
                                        context.state.optionalQueryParameter(QStringLiteral("from")),
                                        context.parent);
    });
}

// Takes nothing from the registry: the session provider, the navigation and the "from" parameter
// are all the page is given.
QWidget* buildUserModuleBackendDebugPage(const AppRouteBuildContext& context) {
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        return new user::UserBackendDebugPage(&user::userSessionProvider(), std::move(navigation),
                                              context.state.optionalQueryParameter(QStringLiteral("from")),
                                              context.parent);
    });
}

QWidget* buildUserModuleRegisterPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    user::UserRegisterPageServices services;
    services.session = &user::userSessionProvider();
    services.invites = registry.find<invite::InviteRepository>();
    if (services.invites) {
        // Captures its own copy of the invite repository, because services is moved into the page
        // below. The callback exists only when a repository was found.
        services.showInviteRewards = [invites = services.invites](QWidget* page) {
            // The sheet's task goes to spawnLogged and is not awaited, so the callback returns to
            // the page without waiting for the sheet to finish.
            spawnLogged(invite::showInviteRewardSheet(invites, page), QStringLiteral("[UserRegisterPage] reward sheet: "));
        };
    }
    services.preferences = registry.find<platform::PreferenceStore>();
    services.toast = registry.find<AppToastService>();
    if (std::shared_ptr<PlatformProfile> profile = registry.find<PlatformProfile>()) {
        services.platform = *profile;
    }
    if (std::shared_ptr<settings::AppSettingsNotifier> settings =
            registry.find<settings::AppSettingsNotifier>()) {
        // Read once while the page is being built, so a pen name changed later does not reach the
        // services of a page that is already open.
        services.penName = settings->value().penName;
    }
    const AppRouteState& state = context.state;
    // Filled by position: from, invite, communityCode and communityName have to follow the order
    // of the struct's members. Swapping two of them would still compile, since all four have the
    // same type.
    user::UserRegisterPageQuery query{state.optionalQueryParameter(QStringLiteral("from")),
                                      state.optionalQueryParameter(QStringLiteral("invite")),
                                      state.optionalQueryParameter(QStringLiteral("communityCode")),
                                      state.optionalQueryParameter(QStringLiteral("communityName"))};
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        services.navigation = std::move(navigation);
        return new user::UserRegisterPage(std::move(services), std::move(query), context.parent);
    });
}

QWidget* buildUserModuleForgotPasswordPage(const AppRouteBuildContext& context) {
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        return new user::UserForgotPasswordPage(&user::userSessionProvider(), std::move(navigation),
                                                context.parent);
    });
}

QWidget* buildUserModuleChangePasswordPage(const AppRouteBuildContext& context) {
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        // The toast service may be null here, as find is used and the result is passed on
        // unchecked.
        return new user::UserChangePasswordPage(&user::userSessionProvider(),
                                                context.registry.find<AppToastService>(),
                                                std::move(navigation), context.parent);
    });
}

QWidget* buildUserModuleSecurityPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    user::UserAccountSecurityPageServices services;
    services.session = &user::userSessionProvider();
    services.toast = registry.find<AppToastService>();
    // The contributed entries in their order, their texts resolved now.
    if (std::shared_ptr<AccountSecurityContributionRegistry> contributions =
            registry.find<AccountSecurityContributionRegistry>()) {
        // Copies the contributed items into the page's own list. An item without a title or
        // subtitle function gets an empty text, because an empty function cannot be called. If no
        // contribution registry is registered, the list stays empty and the page is built all the
        // same.
        for (const AccountSecurityContributionItem& item : contributions->orderedItems()) {
            services.entries.push_back({item.id, item.title ? item.title() : QString(),
                                        item.subtitle ? item.subtitle() : QString(), item.routeName, item.icon});
        }
    }
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        services.navigation = std::move(navigation);
        return new user::UserAccountSecurityPage(std::move(services), context.parent);
    });
}

// A missing workspace does not lead to another page here, as it does for the submission pages: the
// profile page is built with a null workspace. The other registry services may be null in the same
// way.
QWidget* buildUserModuleProfilePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    user::UserProfilePageServices services;
    services.session = &user::userSessionProvider();
    services.settings = registry.find<settings::AppSettingsNotifier>();
    services.workspace = registry.find<story::StoryWorkspaceRepository>();
    services.avatars = registry.find<user::UserAvatarServices>();
    services.toast = registry.find<AppToastService>();
    services.clipboard = registry.find<AppClipboardService>();
    services.imageLoader = registry.find<images::ImageLoader>();
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        services.navigation = std::move(navigation);
        return new user::UserProfilePage(std::move(services), context.parent);
    });
}

QWidget* buildUserModuleLegacyCardPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    user::LegacyUserCardPageServices services;
    services.session = &user::userSessionProvider();
    // Looked up by the interface type under which registerServices enters the account repository,
    // the same object the session controller is given there.
    services.account = registry.find<user::UserAuthRepository>();
    services.avatars = registry.find<user::UserAvatarServices>();
    services.toast = registry.find<AppToastService>();
    services.imageLoader = registry.find<images::ImageLoader>();
    return buildUserModuleRoutedPage([&](user::UserAuthNavigation navigation) {
        services.navigation = std::move(navigation);
        return new user::LegacyUserCardPage(std::move(services), context.parent);
    });
}

// Any failure to read the remembered identity only costs the first picture.
std::optional<user::UserIdentity> userModuleRememberedIdentity(const user::UserIdentitySnapshotStore& snapshots) {
    // A read that throws and a store that holds nothing give the same result, no identity, so
    // registration goes on and the controller starts without a remembered user. The conversion by
    // toIdentity is covered by the catch as well.
    try {
        if (const std::optional<user::UserIdentitySnapshot> snapshot = snapshots.read()) {
            return snapshot->toIdentity();
        }
    } catch (...) {
    }
    return std::nullopt;
}

// The upload client, the avatar repository over it and the account pages'
// picture actions, each only when none is registered.
void registerUserModuleAvatarServices(AppServiceRegistry& registry, std::shared_ptr<user::UserAuthFeatureConfig> config,
                                      std::shared_ptr<user::UserSessionController> controller,
                                      std::shared_ptr<user::UserAuthRepository> account) {
    // The three steps build on each other: the avatar repository looks up the upload client, and
    // the picture actions take the avatar repository. A service that is already registered stays
    // in place and is the one the later steps use, so their order has to be kept.
    if (!registry.contains<cloud_backup::RemoteStorageRepository>()) {
        cloud_backup::QuilloryUploadRepositoryServices uploads;
        // The client is given functions and not fixed values, so a changed address or a new token
        // counts from the next time it asks.
        uploads.apiBaseUrl = [config] { return config->apiBaseUrl(); };
        // Holds the session controller weakly, so the upload client does not keep it alive. Once
        // the controller is gone, the client is told there is no token.
        uploads.accessToken = [session = std::weak_ptr<user::UserSessionController>(controller)]() {
            const std::shared_ptr<user::UserSessionController> held = session.lock();
            return held ? held->state().jwt : std::nullopt;
        };
        // Registered under the interface type, the one the lookups in this module use. The
        // function passed along closes the client and finishes without waiting for anything.
        registry.registerSingleton<cloud_backup::RemoteStorageRepository>(
            std::make_shared<cloud_backup::QuilloryUploadRepository>(std::move(uploads)),
            [](cloud_backup::RemoteStorageRepository& client) -> QCoro::Task<void> {
                client.close();
                co_return;
            });
    }
    if (!registry.contains<story_bible::CharacterAvatarRepository>()) {
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        story_bible::CharacterAvatarRepositoryServices services;
        // Both catalogue calls go to the account repository, which the lambdas keep alive through
        // their shared pointer.
        services.catalogue.listCategories = [account] { return account->listAvatarCategories(); };
        services.catalogue.listPage = [account](qint64 categoryId, int start, int limit) {
            return account->listAvatarsByCategory(categoryId, start, limit);
        };
        services.storage = registry.find<cloud_backup::RemoteStorageRepository>();
        services.preferences = registry.get<platform::PreferenceStore>();
        // With an application data folder of "/data/app" this gives
        // "/data/app/nouvra_workspace/avatars", while ownFolders below names the whole data
        // folder.
        services.avatarFolder = QDir(support).filePath(QStringLiteral("nouvra_workspace/avatars"));
        services.ownFolders = {support};
        registry.registerSingleton(std::make_shared<story_bible::CharacterAvatarRepository>(std::move(services)));
    }
    // Every character avatar reads its local file through the repository's checks.
    std::weak_ptr<story_bible::CharacterAvatarRepository> avatarFiles =
        registry.get<story_bible::CharacterAvatarRepository>();
    // Stands outside the check above, so the reader is set even when the avatar repository was
    // registered beforehand. The weak pointer keeps this shared object from holding on to the
    // repository: once that is gone, a read returns nothing.
    story_bible::CharacterAvatarPictures::shared().setLocalReader(
        [avatarFiles](const QString& address) -> std::optional<QByteArray> {
            const std::shared_ptr<story_bible::CharacterAvatarRepository> avatars = avatarFiles.lock();
            return avatars ? avatars->readPlatformCharacterAvatarBinary(address) : std::nullopt;
        });
    if (!registry.contains<user::UserAvatarServices>()) {
        AppUserAvatarServicesInputs inputs;
        inputs.avatars = registry.get<story_bible::CharacterAvatarRepository>();
        // Looked up on each use, so a file picker or image loader registered after this point is
        // still found. Both lambdas keep a reference to the registry, which therefore has to
        // outlive the avatar services.
        inputs.filePicker = [&registry] { return registry.find<AppFilePicker>(); };
        inputs.imageLoader = [&registry] { return registry.find<images::ImageLoader>(); };
        registry.registerSingleton<user::UserAvatarServices>(std::make_shared<AppUserAvatarServices>(std::move(inputs)));
    }
}

}  // namespace

// The last text of an item is the route it leads to and has to match a name in the module's route
// table: "user-profile", for example, stands there with the path "/user/profile". Titles and
// descriptions are given as text keys through moduleText.
AppSettingsContribution userAccountSettings() {
    return AppSettingsContribution{
        QStringLiteral("user.account"),
        moduleText(QStringLiteral("userSettingsSection")),
        {{QStringLiteral("user.profile"), moduleText(QStringLiteral("userProfileTitle")),
          moduleText(QStringLiteral("userProfileDescription")), appearance::AppIconRole::personFilled,
          QStringLiteral("user-profile")},
         {QStringLiteral("user.legacy-card"), moduleText(QStringLiteral("legacyUserCardTitle")),
          moduleText(QStringLiteral("legacyUserCardSettingsDescription")), appearance::AppIconRole::badge,
          QStringLiteral("user-legacy-card")},
         // Shares the security entry's subtitle.
         {QStringLiteral("user.change-password"), moduleText(QStringLiteral("userChangePasswordTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), appearance::AppIconRole::lockFilled,
          QStringLiteral("user-change-password")},
         {QStringLiteral("user.security"), moduleText(QStringLiteral("userSecurityTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), appearance::AppIconRole::verifiedUser,
          QStringLiteral("user-security")}},
        AppSettingsGroup::Account,
        80};
}

// The table pairs route names with paths, and buildRoutes picks the page by name, so a renamed or
// added route needs a matching branch there. "login" and "user-login" are two addresses of one
// sign-in page. The base class takes only literals, so config is still intact when it is moved
// into config_.
UserAppModule::UserAppModule(std::shared_ptr<user::UserAuthFeatureConfig> config)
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
          }),
      config_(std::move(config)) {}

// Takes the database, the secure store and the preference store with get, so they belong in the
// registry before this runs. The only await is the restore; from there to the end nothing
// suspends, so the later services are entered in one go as far as other code on this thread can
// tell.
QCoro::Task<void> UserAppModule::registerServices(AppServiceRegistry& registry) {
    const std::shared_ptr<user::UserAuthFeatureConfig> config = config_;
    registry.registerSingleton(config);
    // Asks the configuration on each call and does not store the address. The resolver can
    // therefore be installed before the environment is restored and still give the current address
    // afterwards.
    installApiBaseUrlResolver([config] { return config->apiBaseUrl(); });
    // The Huawei services check is for Android builds; this one is desktop.

    auto environment = std::make_shared<user::UserBackendEnvironmentStore>(registry.get<database::AppDatabase>(), config);
    // Completes before the repository and the controller are built on the same configuration. An
    // exception here ends the registration with only the configuration registered and the resolver
    // installed.
    co_await environment->restore();
    registry.registerSingleton(environment);

    auto tokens = std::make_shared<user::SecureUserTokenStore>(registry.get<AppSecureStore>());
    user::DesktopSocialSignInServices browser;
    browser.launcher =
        registry.contains<AppUrlLauncher>() ? registry.get<AppUrlLauncher>() : std::make_shared<AppUrlLauncher>();
    auto repository = std::make_shared<user::QuilloryUserAuthRepository>(
        config, tokens, nullptr, user::browserDesktopSocialCodeSource(std::move(browser)));
    const std::shared_ptr<platform::PreferenceStore> preferences = registry.get<platform::PreferenceStore>();
    auto snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
    // Read before the controller is made, so that it is constructed with the remembered user
    // already in hand. Empty when nothing was stored or the read failed.
    std::optional<user::UserIdentity> remembered = userModuleRememberedIdentity(*snapshots);

    user::UserSessionControllerServices services;
    services.repository = repository;
    services.snapshots = snapshots;
    services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
    // Uses the same account repository as the controller, so sign-in and the avatar catalogue go
    // through one object.
    services.defaultAvatars = std::make_shared<user::CatalogueDefaultAvatarPicker>(repository);
    services.signedInDisplayNameFallback = config->signedInDisplayNameFallback();
    auto controller = std::make_shared<user::UserSessionController>(std::move(remembered), std::move(services));

    // The template argument is the type a lookup has to name. The store and the repository are
    // entered under their interfaces, so code asks for UserAuthRepository and need not know the
    // concrete class.
    registry.registerSingleton<user::UserTokenStore>(tokens);
    registry.registerSingleton<user::UserAuthRepository>(repository);
    registry.registerSingleton(controller);
    // The same controller a second time, now as AppRouteSession. Code that knows only that type
    // shares one sign-in state with the pages that ask for the controller.
    registry.registerSingleton<AppRouteSession>(controller);
    // A check-in client registered earlier is kept, and the statistics page picks up whichever one
    // is there.
    if (!registry.contains<user::CheckinRepository>()) {
        registry.registerSingleton<user::CheckinRepository>(std::make_shared<user::QuilloryCheckinRepository>(config));
    }
    // Comes last because it needs both objects built above: the controller for the upload token
    // and the repository for the avatar catalogue.
    registerUserModuleAvatarServices(registry, config, controller, repository);
}

std::vector<AppRouteSpec> UserAppModule::buildRoutes(AppServiceRegistry& registry) {
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == QStringLiteral("library-mine")) {
            route.builder = buildUserModuleMinePage;
        } else if (route.name == QStringLiteral("mine-submissions")) {
            // With false the page opens without a work or community filter, whatever the query
            // says.
            route.builder = [](const AppRouteBuildContext& context) { return buildMySubmissionsRoute(context, false); };
        } else if (route.name == QStringLiteral("mine-reading")) {
            route.builder = [](const AppRouteBuildContext& context) {
                return buildReadingHomeRoute(context, false);
            };
        } else if (route.name == QStringLiteral("mine-calls")) {
            route.builder = buildCallHomeRoute;
        } else if (route.name == QStringLiteral("login") || route.name == QStringLiteral("user-login")) {
            // The module's own configuration, the one it registers.
            route.builder = [config = config_](const AppRouteBuildContext& context) {
                // The captured pointer is copied into each page and not moved out, because the
                // builder can run again for the next sign-in page.
                return buildUserModuleSignInPage(context, config);
            };
        } else if (route.name == QStringLiteral("user-backend-debug")) {
            route.builder = buildUserModuleBackendDebugPage;
        } else if (route.name == QStringLiteral("user-register")) {
            route.builder = buildUserModuleRegisterPage;
        } else if (route.name == QStringLiteral("user-forgot-password")) {
            route.builder = buildUserModuleForgotPasswordPage;
        } else if (route.name == QStringLiteral("user-change-password")) {
            route.builder = buildUserModuleChangePasswordPage;
        } else if (route.name == QStringLiteral("user-security")) {
            route.builder = buildUserModuleSecurityPage;
        } else if (route.name == QStringLiteral("user-profile")) {
            route.builder = buildUserModuleProfilePage;
        } else if (route.name == QStringLiteral("user-legacy-card")) {
            route.builder = buildUserModuleLegacyCardPage;
        } else {
            // A name without a branch skips the line that marks a route available, so it stays as
            // the base class built it.
            continue;
        }
        route.available = true;
    }
    return routes;
}

std::vector<std::shared_ptr<AppRouteGuard>> UserAppModule::buildRouteGuards() {
    // Each call makes a new guard, which takes nothing from the module or its configuration.
    return {std::make_shared<UserSecurityRouteGuard>()};
}

std::vector<AppSettingsContribution> UserAppModule::buildSettingsContributions(AppServiceRegistry&) {
    // The entries depend on no service, which is why the registry parameter has no name.
    return {userAccountSettings()};
}

}  // namespace quillory::app
