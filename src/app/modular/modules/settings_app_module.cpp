/*
 * Wires the settings area into the app: its services, its routes, the pages behind them and two
 * entries for the settings page. registerServices fills the registry, starting from the database;
 * the page builders look services up again whenever they run and pass what they find to the page
 * in a struct or as arguments. Callbacks given to a page need the router above it, but are made
 * before the page exists, so each builder shares a guarded pointer with them and fills it after
 * construction. Route names tie the declarations, the builders and the entries together.
 */
#include "app/modular/modules/settings_app_module.h"

#include "app/modular/app_database_service.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/shell_services.h"
#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "app/shell/app_package_info.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/ai_prompt_config_page.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/application/app_update_notifier.h"
#include "features/settings/application/quillory_settings_feedback_service.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/application/platform_app_review_launcher.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/settings/presentation/app_settings_about_page.h"
#include "features/settings/data/io_data_management_service.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/settings/data/photo_search_key_store.h"
#include "features/settings/presentation/photo_search_settings_page.h"
#include "platform/photos/online_photo_search.h"
#include "features/settings/presentation/app_settings_page.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "app/shell/app_device_info_service.h"
#include "app/shell/app_link_navigation.h"
#include "platform/review/in_app_review.h"
#include "platform/system/operating_system.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "shell/app_file_picker.h"
#include "shell/app_secure_store.h"
#include "shell/app_share_service.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/product_links.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace quillory::app {
namespace {

// Pushes above the page once it is built; a failing push is reported as flow.
settings::AppSettingsPush settingsModulePush(std::shared_ptr<QPointer<QWidget>> page, QString flow) {
    // The holder is read at the time of the push, since it is still empty when this callback is
    // made. A push before the page is stored, after it is destroyed, or with no router above it
    // does nothing.
    return [page, flow](const QString& name, const QHash<QString, QString>& pathParameters) {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router == nullptr) return;
        try {
            router->pushNamed(name, pathParameters);
        } catch (...) {
            // The current exception is available only inside the handler, so the report has to be
            // made here. The caller sees a normal return.
            reportUncaughtFailure(std::current_exception(), flow);
        }
    };
}

std::function<AppNavigator*()> settingsModuleNavigator(std::shared_ptr<QPointer<QWidget>> page) {
    // The result is null while the holder is empty, once the page is gone, or when no router is
    // above it. It is worked out anew on each call and should not be kept.
    return [page]() -> AppNavigator* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
}

// Open editors are flushed before a backup, and no work may be open during a
// restore or a wipe, when the editor registry is there.
settings::DataManagementEditorGate settingsDataEditorGate(const AppServiceRegistry& registry) {
    const auto editors = registry.find<cloud_backup::CloudBackupEditorRegistry>();
    // Without the editor registry the gate keeps its default state.
    if (!editors) return {};
    // The callbacks hold the editor registry weakly, so the gate does not prolong its life. Each
    // call locks it, and the locked pointer stays in the coroutine until the awaited work is done.
    const std::weak_ptr<cloud_backup::CloudBackupEditorRegistry> weak = editors;
    settings::DataManagementEditorGate gate;
    // With the registry gone there is nothing to wait for, and the task finishes without
    // suspending.
    gate.flushWork = [weak](QString workId) -> QCoro::Task<void> {
        if (const auto editorRegistry = weak.lock()) {
            QCoro::Task<void> flushing = editorRegistry->waitForQuiescence(std::move(workId));
            co_await flushing;
        }
    };
    // The action runs in both cases: through restoreAllClosed while the registry lives, directly
    // once it is gone. Failures of the action in the direct case reach whoever awaits this task.
    gate.runWithAllClosed = [weak](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        if (const auto editorRegistry = weak.lock()) {
            QCoro::Task<void> running = editorRegistry->restoreAllClosed(std::move(action));
            co_await running;
        } else {
            QCoro::Task<void> running = action();
            co_await running;
        }
    };
    return gate;
}

void registerSettingsDataManagement(AppServiceRegistry& registry, std::shared_ptr<database::AppDatabase> db) {
    // A service registered earlier wins, and the database passed in is then not used here.
    if (registry.contains<settings::DataManagementService>()) return;
    const auto package = registry.find<AppPackageInfo>();
    // Version 2.1.0 with build number 34 gives "2.1.0+34"; without package information the version
    // stays empty.
    const QString appVersion = package ? package->version + u'+' + package->buildNumber : QString();
    // The secure store, the preferences and the editor registry are looked up once, at this
    // moment. Registering them later does not change the service made here.
    registry.registerSingleton<settings::DataManagementService>(settings::createPlatformDataManagementService(
        std::move(db), appVersion, registry.find<AppSecureStore>(),
        registry.find<platform::PreferenceStore>(), settingsDataEditorGate(registry)));
}

// Both settings routes: "settings-group" names the group to open.
QWidget* buildSettingsModulePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    settings::AppSettingsPageServices services;
    if (std::shared_ptr<PlatformProfile> profile = registry.find<PlatformProfile>()) {
        services.platform = *profile;
    }
    // A registry without the settings module's holder gets the unseeded
    // defaults, which show but store nothing.
    services.settings = registry.find<settings::AppSettingsNotifier>();
    if (!services.settings) services.settings = std::make_shared<settings::AppSettingsNotifier>();
    // A lookup that finds nothing leaves a null pointer in the struct, so the page has to expect
    // services to be absent.
    services.filePicker = registry.find<AppFilePicker>();
    services.toast = registry.find<AppToastService>();
    if (const auto contributions = registry.find<AppSettingsContributionRegistry>()) {
        services.contributions = contributions->sections;
    }
    services.session = registry.find<user::UserSessionController>();
    services.dataManagement = registry.find<settings::DataManagementService>();
    services.share = registry.find<AppShareService>();
    services.settingsRepository = registry.find<settings::AppSettingsRepository>();
    services.preferences = registry.find<platform::PreferenceStore>();
    // The image store is made from the folder's path, so without an asset folder backgroundImages
    // keeps its default.
    if (std::shared_ptr<AppAssetFolder> assets = registry.find<AppAssetFolder>()) {
        services.backgroundImages = std::make_shared<appearance::AppBackgroundImages>(assets->path);
    }
    services.fontCatalog = registry.find<appearance::AppFontCatalog>();
    services.assetStore = registry.find<assets::AppAssetStore>();
    services.fontLoader = registry.find<appearance::RuntimeFontLoader>();
    if (const auto workspace = registry.find<story::StoryWorkspaceRepository>()) {
        services.workspaceFolder = workspace->chapterDocuments()->rootFolder();
    }
    // The callbacks must be in the services before the page is constructed, yet need the page.
    // This shared holder starts empty and is filled right after construction; as a guarded pointer
    // it turns null again when the page is destroyed.
    auto page = std::make_shared<QPointer<QWidget>>();
    services.push = settingsModulePush(page, QStringLiteral("settings-page"));
    services.navigator = settingsModuleNavigator(page);
    std::optional<QString> initialGroupId;
    // For "/settings/group/fonts" the page gets "fonts". For "/settings" it gets no value at all,
    // which is not the same as an empty id.
    if (context.state.routeName == u"settings-group") initialGroupId = context.state.pathParameter(QStringLiteral("groupId"));
    // The services are moved into the page, so nothing below may read them.
    auto* built = new settings::AppSettingsPage(std::move(services), std::move(initialGroupId), context.parent);
    *page = built;
    return built;
}

// The update check asks for the system this process runs on: the profile
// carries the product's Windows flags, and a download is the real system's.
PlatformProfile settingsUpdatePlatform(PlatformProfile profile) {
    // The profile is the function's own copy, and only the three desktop flags change. On Linux a
    // profile flagged as Windows comes out with isWindows false and isLinux true; on a system with
    // none of these names all three are false.
    const QString system = platform::OperatingSystemInfo::current().name;
    profile.isWindows = system == u"windows";
    profile.isMacOS = system == u"macos";
    profile.isLinux = system == u"linux";
    return profile;
}

// The feedback centre's and the reward section's services; the sign-in
// page opens above the about page.
settings::SettingsFeedbackServices settingsFeedbackServices(const AppServiceRegistry& registry,
                                                            const settings::AppSettingsAboutPageServices& about,
                                                            std::shared_ptr<QPointer<QWidget>> page) {
    // Platform, links and URL launcher are read from the about page's services, so the caller has
    // to fill those before calling.
    settings::SettingsFeedbackServices services;
    services.feedback = registry.find<settings::SettingsFeedbackService>();
    services.uploads = registry.find<cloud_backup::RemoteStorageRepository>();
    services.filePicker = registry.find<AppFilePicker>();
    services.session = registry.find<user::UserSessionController>();
    // Held by value so that the two labels below are read the same way from a registered service
    // and from the fallback.
    const AppDeviceInfoService device = registry.contains<AppDeviceInfoService>()
                                            ? *registry.get<AppDeviceInfoService>()
                                            : AppDeviceInfoService::fallback(about.platform);
    services.platformLabel = device.profile().platformLabel;
    services.deviceLabel = device.profile().deviceLabel;
    // The holder is still empty here; it is read only when sign-in is asked for, by which time the
    // builder has stored the page.
    services.signIn = [page] {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router != nullptr) AppAuthNavigation::pushLoginRequired(*router);
    };
    // Without package information the review package keeps its default values.
    settings::AppReviewPackage package;
    if (std::shared_ptr<AppPackageInfo> info = registry.find<AppPackageInfo>()) {
        package = {info->packageName, info->installerStore};
    }
    // The listing values are matched by position, so their order has to follow the fields of
    // AppReviewListings. The launcher shares the about page's URL launcher.
    services.reviewLauncher = std::make_shared<settings::PlatformAppReviewLauncher>(
        about.platform, std::move(package),
        settings::AppReviewListings{about.links.iosAppStoreId, about.links.macAppStoreId,
                                    about.links.microsoftStoreProductId, about.links.webSite},
        about.urlLauncher, std::make_shared<platform::UnavailableInAppReview>());
    return services;
}

std::function<QWidget*(const AppRouteBuildContext&)> buildSettingsAboutModulePage(settings::SettingsAboutPageKind kind) {
    // The kind is fixed when the routes are built, while the services are looked up on each run of
    // the builder, so a page opened later sees what is registered by then.
    return [kind](const AppRouteBuildContext& context) -> QWidget* {
        AppServiceRegistry& registry = context.registry;
        settings::AppSettingsAboutPageServices services;
        if (std::shared_ptr<PlatformProfile> profile = registry.find<PlatformProfile>()) {
            services.platform = *profile;
        }
        if (std::shared_ptr<AppPackageInfo> package = registry.find<AppPackageInfo>()) {
            services.version = package->version;
            services.buildNumber = package->buildNumber;
        }
        if (std::shared_ptr<ProductLinks> links = registry.find<ProductLinks>()) {
            services.links = *links;
        }
        services.toasts = registry.find<AppToastService>();
        services.urlLauncher = registry.find<AppUrlLauncher>();
        // A default launcher stands in when none is registered, so the page and the review
        // launcher both get a non-null pointer.
        if (!services.urlLauncher) services.urlLauncher = std::make_shared<AppUrlLauncher>();
        services.updateService = registry.find<settings::SettingsUpdateService>();
        services.updates = registry.find<settings::AppUpdateNotifier>();
        services.installer = registry.find<settings::AppUpdateInstaller>();
        auto page = std::make_shared<QPointer<QWidget>>();
        // Only these two kinds get the feedback services. The call has to come after platform,
        // links and URL launcher are set, because it reads them, and before the services are moved
        // into the page.
        if (kind == settings::SettingsAboutPageKind::Feedback || kind == settings::SettingsAboutPageKind::FeedbackReward) {
            services.feedback = settingsFeedbackServices(registry, services, page);
        }
        services.push = settingsModulePush(page, QStringLiteral("settings-about-page"));
        services.navigator = settingsModuleNavigator(page);
        auto* built = new settings::AppSettingsAboutPage(kind, std::move(services), context.parent);
        *page = built;
        return built;
    };
}

// The AI settings page over a store on the one database; without one the page keeps nothing and says so.
QWidget* buildAiPromptConfigModulePage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    std::shared_ptr<ai::AiPromptConfigStore> store;
    if (std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>()) {
        store = std::make_shared<ai::AiPromptConfigStore>(std::move(db));
    }
    auto page = std::make_shared<QPointer<QWidget>>();
    // The navigator made in this argument list shares the holder, which is filled only after the
    // constructor returns. Asking for the navigator inside the constructor would give null.
    auto* built = new ai::AiPromptConfigPage(std::move(store), registry.find<AppToastService>(),
                                             settingsModuleNavigator(page), context.parent);
    *page = built;
    return built;
}

QWidget* buildPhotoSearchSettingsPage(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    settings::PhotoSearchSettingsPageServices services;
    // Null when the app has no secure store, since registerPhotoSearch then registers no key store
    // of its own.
    services.keys = registry.find<settings::PhotoSearchKeyStore>();
    services.photoSearch = registry.find<platform::OnlinePhotoSearchClient>();
    services.toasts = registry.find<AppToastService>();
    services.navigator = settingsModuleNavigator(page);
    auto* built = new settings::PhotoSearchSettingsPage(std::move(services), context.parent);
    *page = built;
    return built;
}

// The app's one photo search, its keys loaded before any page asks.
QCoro::Task<void> registerPhotoSearch(AppServiceRegistry& registry) {
    // A client that is already registered is left as it is: no key store is added and no keys are
    // loaded for it here.
    if (registry.contains<platform::OnlinePhotoSearchClient>()) co_return;
    auto network = std::make_shared<QNetworkAccessManager>();
    // The client takes the network manager by reference, so the deleter captures the manager's
    // shared pointer. That keeps the manager alive until the client has been deleted; a plain
    // shared pointer to the client would let it go when this function ends.
    auto client = std::shared_ptr<platform::OnlinePhotoSearchClient>(
        new platform::OnlinePhotoSearchClient(*network, {}),
        [network](platform::OnlinePhotoSearchClient* searching) { delete searching; });
    // Registered before the secure store is checked, so without one the client is still there,
    // with the default keys it was built with.
    registry.registerSingleton(client);
    const std::shared_ptr<AppSecureStore> secure = registry.find<AppSecureStore>();
    if (!secure) co_return;
    auto keys = std::make_shared<settings::PhotoSearchKeyStore>(secure);
    registry.registerSingleton(keys);
    QCoro::Task<platform::PhotoServiceKeys> loading = keys->load();
    // The function suspends until the keys are read, and a failed load throws here, after both
    // objects have been registered.
    client->setKeys(co_await loading);
}

}  // namespace

// The entry's last string is a route name, not a path, and has to equal the one declared in the
// constructor. The section and its one entry share the same title text.
AppSettingsContribution photoSearchSettings() {
    return AppSettingsContribution{
        QStringLiteral("photo_search"),
        moduleText(QStringLiteral("photoSearchSettingsTitle")),
        {{QStringLiteral("photo_search.keys"), moduleText(QStringLiteral("photoSearchSettingsTitle")),
          moduleText(QStringLiteral("photoSearchSettingsSubtitle")), appearance::AppIconRole::photoLibrary,
          QStringLiteral("settings-photo-search")}},
        AppSettingsGroup::Workspace,
        230};
}

// "ai-prompt" is again the declared route name, the one buildRoutes gives the AI prompt page.
AppSettingsContribution aiSettings() {
    return AppSettingsContribution{
        QStringLiteral("ai.module"),
        moduleText(QStringLiteral("settingsModuleSection")),
        {{QStringLiteral("ai.settings"), moduleText(QStringLiteral("settingsAiModuleTitle")),
          moduleText(QStringLiteral("settingsAiModuleDescription")), appearance::AppIconRole::autoAwesome,
          QStringLiteral("ai-prompt")}},
        AppSettingsGroup::Modules,
        105};
}

// Each name has to match what buildRoutes compares with or what settingsAboutKindOfRoute
// recognises, or the route gets no builder there. ":groupId" is the key buildSettingsModulePage
// reads, so the two must be renamed together.
SettingsAppModule::SettingsAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("/settings"),
                      QStringLiteral("Global app preferences and module settings.")},
          4,
          {{QStringLiteral("settings"), QStringLiteral("/settings")},
           {QStringLiteral("settings-group"), QStringLiteral("/settings/group/:groupId")},
           {QStringLiteral("ai-prompt"), QStringLiteral("/settings/ai-prompt")},
           {QStringLiteral("settings-photo-search"), QStringLiteral("/settings/photo-search")},
           {QStringLiteral("settings-about-help"), QStringLiteral("/settings/about/help")},
           {QStringLiteral("settings-about-share"), QStringLiteral("/settings/about/share")},
           {QStringLiteral("settings-about-feedback-reward"),
            QStringLiteral("/settings/about/feedback-reward")},
           {QStringLiteral("settings-about-creative-tools"),
            QStringLiteral("/settings/about/creative-tools")},
           {QStringLiteral("settings-about-feedback"), QStringLiteral("/settings/about/feedback")},
           {QStringLiteral("settings-about-contact"), QStringLiteral("/settings/about/contact")},
           {QStringLiteral("settings-about-terms"), QStringLiteral("/settings/about/terms")},
           {QStringLiteral("settings-about-changelog"), QStringLiteral("/settings/about/changelog")},
           {QStringLiteral("settings-about-us"), QStringLiteral("/settings/about/about-us")}}) {}

QCoro::Task<void> SettingsAppModule::registerServices(AppServiceRegistry& registry) {
    // The settings repository and the data management service are both made over the database, so
    // it is resolved before either of them.
    QCoro::Task<std::shared_ptr<database::AppDatabase>> resolving = resolveAppDatabase(registry);
    const std::shared_ptr<database::AppDatabase> db = co_await resolving;
    // The type is spelled out so that the object is registered under the interface the pages look
    // up. Left to deduction it would go in under the concrete class, and those lookups would miss
    // it.
    registry.registerSingleton<settings::AppSettingsRepository>(
        std::make_shared<settings::DatabaseAppSettingsRepository>(db));
    registerSettingsDataManagement(registry, db);
    QCoro::Task<void> photos = registerPhotoSearch(registry);
    // The registrations below wait until the photo search keys are loaded; an exception from
    // loading them would skip the rest.
    co_await photos;
    // The root view seeds it with the stored document after the first frame.
    if (!registry.contains<settings::AppSettingsNotifier>()) {
        registry.registerSingleton(std::make_shared<settings::AppSettingsNotifier>());
    }
    // The one update state: the root view's start-up check and the about
    // page's tile both use it.
    if (!registry.contains<settings::AppUpdateNotifier>()) {
        registry.registerSingleton(std::make_shared<settings::AppUpdateNotifier>());
    }
    // The service needs the API address from the user configuration. If that is not registered by
    // this point no update service is made, and the about page gets a null one.
    if (!registry.contains<settings::SettingsUpdateService>() && registry.contains<user::UserAuthFeatureConfig>()) {
        const std::shared_ptr<user::UserAuthFeatureConfig> config = registry.get<user::UserAuthFeatureConfig>();
        // The detected profile is only the fallback: a registered one replaces it, and
        // settingsUpdatePlatform then sets the system flags in either case.
        PlatformProfile profile = PlatformProfile::current();
        if (registry.contains<PlatformProfile>()) profile = *registry.get<PlatformProfile>();
        registry.registerSingleton<settings::SettingsUpdateService>(
            std::make_shared<settings::QuillorySettingsUpdateService>(QUrl(config->apiBaseUrl()),
                                                                      settingsUpdatePlatform(profile)));
    }
    // Both the configuration and the session are checked first, so the lookups below ask only for
    // registered types.
    if (!registry.contains<settings::SettingsFeedbackService>() && registry.contains<user::UserAuthFeatureConfig>() &&
        registry.contains<user::UserSessionController>()) {
        registry.registerSingleton<settings::SettingsFeedbackService>(
            std::make_shared<settings::QuillorySettingsFeedbackService>(registry.get<user::UserAuthFeatureConfig>(),
                                                                        registry.get<user::UserSessionController>()));
    }
}

std::vector<AppRouteSpec> SettingsAppModule::buildRoutes(AppServiceRegistry& registry) {
    // The base class supplies the specs, and the loop adds builders by route name. A route
    // matching none of the checks keeps what the base gave it.
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    for (AppRouteSpec& route : routes) {
        if (route.name == u"settings-photo-search") {
            route.builder = buildPhotoSearchSettingsPage;
            route.available = true;
        }
        if (route.name == u"settings" || route.name == u"settings-group") {
            route.builder = buildSettingsModulePage;
            route.available = true;
        }
        if (route.name == u"ai-prompt") {
            route.builder = buildAiPromptConfigModulePage;
            route.available = true;
        }
        // The about routes share one builder factory. The lookup turns the route's name into a
        // page kind, and a name it does not know gives no value and leaves the spec alone.
        const std::optional<settings::SettingsAboutPageKind> about = settings::settingsAboutKindOfRoute(route.name);
        if (about) {
            route.builder = buildSettingsAboutModulePage(*about);
            route.available = true;
        }
    }
    return routes;
}

// The registry is not used: the entries consist of texts, icons and route names, and are made anew
// on each call.
std::vector<AppSettingsContribution> SettingsAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {aiSettings(), photoSearchSettings()};
}

}  // namespace quillory::app
