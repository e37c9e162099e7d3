/*
 * Builds the application's shared services from a ShellEnvironment and puts them in the service
 * registry. Work runs in two stages: create() makes the bundle, with the environment's stores
 * where given and defaults where not, and registerShellServices() awaits it before it registers
 * anything. Inside create() the order matters, since the toast and clipboard feed the notices of
 * later services and the preferences decide whether the secret store starts held. Objects the
 * start-up owns pass through as plain pointers and are registered without ownership.
 */
#include "app/shell/shell_services.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_service_registry.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/user/data/secure_user_token_store.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/assets/app_asset_store.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shell/app_clipboard_service.h"
#include "app/shell/app_deep_link_service.h"
#include "app/shell/app_device_info_service.h"
#include "shell/app_file_picker.h"
#include "shell/app_secure_store.h"
#include "shell/deferred_app_secure_store.h"
#include "shell/app_share_service.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/unopened_address_notice.h"
#include "platform/photos/picture_gallery_saver.h"
#include "platform/preferences/file_preference_store.h"
#include "platform/secure_store/keychain_secure_storage.h"
#include "platform/window/desktop_window_control.h"

#include "shell/product_links.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QUrl>

namespace quillory::app {
namespace {

// Configuration handed to the share service. The chat share is off in this
// build, so no application identifier is configured.
const QString kWeChatAppId;

// A refresh token the keyring refused, or one kept in memory as no keyring
// answers, means the sign-in lasts only this run: said once, when it first
// happens, with the reason that applies.
std::function<void(const QString&)> signInNotKeptNotice(std::shared_ptr<AppToastService> toast, bool noKeyring) {
    // The flag is shared, as a std::function may be copied and the copies must still speak only
    // once between them. Each call of this function makes a flag of its own.
    auto told = std::make_shared<bool>(false);
    return [toast = std::move(toast), told, noKeyring](const QString& key) {
        // Another key's failure returns before the flag is set, so it does not use up the one
        // notice.
        if (*told || key != user::SecureUserTokenStore::refreshTokenKey()) return;
        *told = true;
        // The texts are looked up when the notice is shown, not when the callback is made.
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        toast->showInfo(texts.secureStoreSignInNotKeptTitle(), noKeyring
                                                                  ? texts.secureStoreSignInNotKeptNoKeyringDescription()
                                                                  : texts.secureStoreSignInNotKeptDescription());
    };
}

}  // namespace

// Fills only the package record and the asset folder. The stores stay null and the preferences
// path empty, which create() takes as the request for its defaults.
ShellEnvironment ShellEnvironment::forHost(const HostInfo& host) {
    ShellEnvironment environment;
    environment.package = HostPackageRecord{host.versionRecord, host.internalName};
    environment.assetFolder = host.assetFolder;
    return environment;
}

namespace ShellServices {

// Takes the environment by value, so the coroutine's own copy lasts across the await below.
QCoro::Task<ShellServiceBundle> create(ShellEnvironment environment) {
    ShellServiceBundle bundle;
    bundle.platformProfile = std::make_shared<PlatformProfile>(environment.profile);
    bundle.packageInfo = std::make_shared<AppPackageInfo>(AppPackageInfo::load(environment.package));
    const QString preferencesPath =
        environment.preferencesPath.isEmpty() ? platform::FilePreferenceStore::defaultPath() : environment.preferencesPath;
    bundle.preferences = environment.preferences;
    // The path is used only here: a store handed in already open wins over it.
    if (!bundle.preferences) bundle.preferences = std::make_shared<platform::FilePreferenceStore>(preferencesPath);
    bundle.clipboard =
        PlatformAppClipboardService::overSystemClipboard(std::make_shared<SystemClipboardChannel>());
    // Made before the launcher and the secure store, since both are given callbacks that hold the
    // toast.
    bundle.toast = std::make_shared<AppToastService>();
    bundle.urlLauncher = std::make_shared<AppUrlLauncher>(
        AppUrlLauncher::AsyncOpener{},
        [notice = std::make_shared<const UnopenedAddressNotice>(bundle.toast, bundle.clipboard)](const QUrl& address) {
            notice->show(address);
        });

    std::shared_ptr<platform::SecureStorage> secureStorage = environment.secureStorage;
    if (!secureStorage) secureStorage = std::make_shared<platform::KeychainSecureStorage>();
    // The first notice is for a keyring that refuses the token, the second for no keyring at all;
    // they differ only in the description shown.
    QCoro::Task<std::shared_ptr<AppSecureStore>> opening =
        createAppSecureStore(std::move(secureStorage), signInNotKeptNotice(bundle.toast, false),
                             signInNotKeptNotice(bundle.toast, true));
    std::shared_ptr<AppSecureStore> opened = co_await opening;
    // Before the introduction is passed nothing is written to the keyring: its first write may
    // prompt for a new keyring's password. The onboarding releases it once passed.
    const bool introduced = onboarding::OnboardingStore(bundle.preferences).isCompleted();
    // On a first start isCompleted() is false and the store starts held; once the introduction has
    // been completed, later starts begin released.
    bundle.heldSecrets = std::make_shared<DeferredAppSecureStore>(
        std::move(opened), introduced ? DeferredAppSecureStore::Start::released : DeferredAppSecureStore::Start::held);
    // One object under two types: whoever releases heldSecrets releases the store that the users
    // of secureStore write to.
    bundle.secureStore = bundle.heldSecrets;

    bundle.deepLinks = std::make_shared<AppDeepLinkService>(environment.deepLinkSource);
    bundle.deviceInfo = std::make_shared<AppDeviceInfoService>(
        AppDeviceInfoService::load(environment.profile, AppDeviceInfoService::systemComputerName));
    bundle.share = std::make_shared<PlatformAppShareService>(
        [](const QUrl& url) { return QDesktopServices::openUrl(url); }, kWeChatAppId,
        ProductLinks::standard().webSite.toString(), QDBusConnection::sessionBus());
    bundle.filePicker = std::make_shared<AppFilePicker>(std::make_shared<QtFileDialogs>());
    bundle.gallerySaver = std::make_shared<platform::PicturesFolderGallerySaver>();
    co_return bundle;
}

}  // namespace ShellServices

QCoro::Task<void> registerShellServices(std::shared_ptr<AppServiceRegistry> registry,
                                        ShellEnvironment environment) {
    // These fields are read out before the environment is moved into create(); afterwards the
    // moved-from string could no longer be relied on.
    const QString assetFolder = environment.assetFolder;
    platform::DesktopWindowControl* const windowControl = environment.windowControl;
    appearance::AppFontCatalog* const fontCatalog = environment.fontCatalog;
    appearance::RuntimeFontLoader* const fontLoader = environment.fontLoader;
    assets::AppAssetStore* const assets = environment.assets;
    QCoro::Task<ShellServiceBundle> creating = ShellServices::create(std::move(environment));
    // If create() throws, the exception leaves from here and none of the services below has been
    // registered.
    const ShellServiceBundle bundle = co_await creating;

    registry->registerSingleton(bundle.platformProfile);
    registry->registerSingleton(bundle.preferences);
    registry->registerSingleton(std::make_shared<AppAssetFolder>(AppAssetFolder{assetFolder}));
    // Such a pointer has no control block, so dropping the last copy deletes nothing. A null
    // control is left out altogether, so a lookup does not find an entry holding null.
    if (windowControl != nullptr) {
        // Not owned: an empty owner with the pointer aliased in.
        registry->registerSingleton(std::shared_ptr<platform::DesktopWindowControl>(
            std::shared_ptr<platform::DesktopWindowControl>(), windowControl));
    }
    // The catalogue and the loader go in together or not at all: with just one of them set,
    // neither is registered.
    if (fontCatalog != nullptr && fontLoader != nullptr) {
        registry->registerSingleton(
            std::shared_ptr<appearance::AppFontCatalog>(std::shared_ptr<appearance::AppFontCatalog>(), fontCatalog));
        registry->registerSingleton(std::shared_ptr<appearance::RuntimeFontLoader>(
            std::shared_ptr<appearance::RuntimeFontLoader>(), fontLoader));
    }
    if (assets != nullptr) {
        registry->registerSingleton(
            std::shared_ptr<assets::AppAssetStore>(std::shared_ptr<assets::AppAssetStore>(), assets));
    }
    if (bundle.platformProfile->isDesktopBuild()) {
        // The second argument is the clean-up handed over with the cache: it calls the cache's
        // dispose() and has nothing to wait for.
        registry->registerSingleton<desktop::DesktopWorkRouteCache>(
            std::make_shared<desktop::DesktopWorkRouteCache>(), [](desktop::DesktopWorkRouteCache& cache) -> QCoro::Task<void> {
                cache.dispose();
                co_return;
            });
    }
    registry->registerSingleton(bundle.packageInfo);
    registry->registerSingleton(bundle.urlLauncher);
    registry->registerSingleton(bundle.clipboard);
    registry->registerSingleton(bundle.secureStore);
    // Registered beside AppSecureStore although it is the same object, so that code which must
    // release the held writes can find it by its own type.
    registry->registerSingleton(bundle.heldSecrets);
    registry->registerSingleton(bundle.deepLinks);
    registry->registerSingleton(bundle.deviceInfo);
    registry->registerSingleton(bundle.filePicker);
    registry->registerSingleton(bundle.toast);
    registry->registerSingleton(bundle.share);
    registry->registerSingleton(bundle.gallerySaver);
    registry->registerSingleton(std::make_shared<ProductLinks>(ProductLinks::standard()));
}

}  // namespace quillory::app
