#pragma once
// What the settings page is given by its route builder.

#include "shell/app_settings_contribution.h"
#include "shell/platform_profile.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::app {
class AppFilePicker;
class AppNavigator;
class AppShareService;
class AppToastService;
}  // namespace quillory::app

namespace quillory::appearance {
class AppBackgroundImages;
class AppFontCatalog;
class RuntimeFontLoader;
}  // namespace quillory::appearance

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::platform {
class PreferenceStore;
class TrayAvailability;
}

namespace quillory::user {
class UserSessionController;
}

namespace quillory::settings {

class AppSettingsNotifier;
class AppSettingsRepository;
class DataManagementService;

// Opens a named route above the page.
using AppSettingsPush = std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)>;

struct AppSettingsPageServices {
    app::PlatformProfile platform = app::PlatformProfile::current();
    std::shared_ptr<AppSettingsNotifier> settings;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<const app::AppToastService> toast;
    // The modules' sections, in registry order.
    std::vector<app::AppSettingsContribution> contributions;
    // None: nobody can sign out here.
    std::shared_ptr<user::UserSessionController> session;
    // The close-to-tray switch's store.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Whether the desktop has a tray for that switch; none: the session's.
    std::shared_ptr<platform::TrayAvailability> trays;
    // The appearance thumbnails and sheet.
    std::shared_ptr<appearance::AppBackgroundImages> backgroundImages;
    // The font sheet; without a catalogue it lists nothing.
    std::shared_ptr<appearance::AppFontCatalog> fontCatalog;
    std::shared_ptr<assets::AppAssetStore> assetStore;
    std::shared_ptr<appearance::RuntimeFontLoader> fontLoader;
    // "<application support>/nouvra_workspace": picked backgrounds are copied
    // into its "editor_covers".
    QString workspaceFolder;
    // The data tiles; none: they are shown disabled.
    std::shared_ptr<DataManagementService> dataManagement;
    // Where phones share a backup package.
    std::shared_ptr<app::AppShareService> share;
    // Seeds the holder with the defaults again after a wipe.
    std::shared_ptr<AppSettingsRepository> settingsRepository;
    // The system clock when none.
    const Clock* clock = nullptr;
    AppSettingsPush push;
    // The route stack the page is on, for its back button; none: no back button.
    std::function<app::AppNavigator*()> navigator;
};

}  // namespace quillory::settings
