#pragma once
// The bootstrap step "shell-services": the services every screen may use,
// made once and registered before any feature module.

#include "shell/platform_profile.h"
#include "app/shell/app_package_info.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::appearance {
class AppFontCatalog;
class RuntimeFontLoader;
}  // namespace quillory::appearance

namespace quillory::platform {
class DesktopWindowControl;
class PictureGallerySaver;
class PreferenceStore;
class SecureStorage;
}  // namespace quillory::platform

namespace quillory::app {

class AppClipboardService;
class DeferredAppSecureStore;
class AppDeepLinkService;
class DeepLinkSource;
class AppDeviceInfoService;
class AppFilePicker;
class AppSecureStore;
class AppServiceRegistry;
class AppShareService;
class AppToastService;
class AppUrlLauncher;
struct HostInfo;

// What the shell services are made from: the build's platform, what the
// host says about its package, and the stores, which tests replace.
struct ShellEnvironment {
    PlatformProfile profile = PlatformProfile::current();
    HostPackageRecord package;
    // Empty: "preferences.json" in the application's config folder.
    QString preferencesPath;
    // A store already open (the localisation layer's); null: one over preferencesPath.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Null: the desktop keyring.
    std::shared_ptr<platform::SecureStorage> secureStorage;
    // The copied "assets" folder (the bundled database seed lives there).
    QString assetFolder;
    // The main window's control, owned by the application's start-up and
    // outliving the registry; registered without ownership when set.
    platform::DesktopWindowControl* windowControl = nullptr;
    // The font catalogue and its loader, owned by the start-up and outliving
    // the registry; registered without ownership when set.
    appearance::AppFontCatalog* fontCatalog = nullptr;
    appearance::RuntimeFontLoader* fontLoader = nullptr;
    assets::AppAssetStore* assets = nullptr;
    // The links from outside the application; null: none ever arrive.
    std::shared_ptr<DeepLinkSource> deepLinkSource;

    static ShellEnvironment forHost(const HostInfo& host);
};

// Where the application's assets were copied to.
struct AppAssetFolder {
    QString path;
};

struct ShellServiceBundle {
    std::shared_ptr<AppPackageInfo> packageInfo;
    std::shared_ptr<PlatformProfile> platformProfile;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<AppUrlLauncher> urlLauncher;
    std::shared_ptr<AppClipboardService> clipboard;
    std::shared_ptr<AppSecureStore> secureStore;
    // The same store, which holds its writes until the first start's introduction is passed.
    std::shared_ptr<DeferredAppSecureStore> heldSecrets;
    std::shared_ptr<AppDeepLinkService> deepLinks;
    std::shared_ptr<AppDeviceInfoService> deviceInfo;
    std::shared_ptr<AppFilePicker> filePicker;
    std::shared_ptr<AppToastService> toast;
    std::shared_ptr<AppShareService> share;
    // The desktop has no picture gallery: pictures go to the Pictures folder.
    std::shared_ptr<platform::PictureGallerySaver> gallerySaver;
};

namespace ShellServices {
// Only the package information can fail (PackageInfoError); every other
// service falls back to what the platform allows.
QCoro::Task<ShellServiceBundle> create(ShellEnvironment environment);
}  // namespace ShellServices

// Creates the bundle and registers it: PlatformProfile, PreferenceStore,
// AppAssetFolder, the DesktopWindowControl when the environment has one, on
// a desktop build the work route cache, then AppPackageInfo, AppUrlLauncher,
// AppClipboardService, AppSecureStore, AppDeepLinkService,
// AppDeviceInfoService, AppFilePicker, AppToastService, AppShareService, PictureGallerySaver, ProductLinks.
QCoro::Task<void> registerShellServices(std::shared_ptr<AppServiceRegistry> registry,
                                        ShellEnvironment environment);

}  // namespace quillory::app
