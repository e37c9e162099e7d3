/*
 * Sets up the desktop window and hot-key services at startup and describes them on the settings
 * page. registerServices chooses real or no-op implementations from the platform profile,
 * initializes them, binds the open-settings key and then publishes them in the registry.
 * buildSettingsContributions later reads the same services back, so it must run after registration
 * has finished. The hot key acts through a guarded window pointer and looks for the workspace
 * shell when it is pressed.
 */
#include "app/modular/modules/desktop_app_module.h"

#include "features/desktop/application/desktop_update_installer.h"
#include "features/desktop/presentation/desktop_shell_commands.h"
#include "features/desktop/presentation/desktop_utility_panel.h"
#include "features/desktop/presentation/desktop_workspace_shell.h"
#include "core/uncaught_failure.h"
#include "app/desktop/desktop_window_service.h"
#include "app/diagnostics/app_diagnostics.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/platform/app_hotkey_registry.h"
#include "app/platform/shortcut_hotkey_backend.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "platform/preferences/preference_store.h"
#include "platform/system/installer_launcher.h"
#include "platform/window/desktop_window_control.h"

#include <QPointer>
#include <QWidget>

namespace quillory::app {
namespace {

// The workspace shell shown in the window then opens its settings panel. Built
// outside the coroutine: GCC 12 mishandles lambdas that capture its locals.
std::function<void()> openSettingsInShell(QPointer<QWidget> window) {
    // The shell is searched for on each press, because it may not exist when the key is registered
    // and may be replaced later. Nothing happens if the window is gone or was null from the start,
    // if it holds no shell, or if the shell is hidden.
    return [window] {
        auto* shell = window ? window->findChild<desktop::DesktopWorkspaceShell*>() : nullptr;
        if (shell != nullptr && shell->isVisible()) {
            // The handler returns void and cannot await, so the task is handed to spawnReported
            // along with a name for it.
            spawnReported(shell->commands().openUtility(desktop::DesktopUtilityPanel::settings),
                          QStringLiteral("desktop-open-settings"));
        }
    };
}

}  // namespace

// Builds the texts from one snapshot of the window state and the current hot-key registry. Sizes
// and title reported here are those at the time of the call.
AppSettingsContribution desktopSettings(const AppDesktopWindowService& window,
                                        const AppHotkeyRegistry& hotkeys, const PlatformProfile& profile) {
    const AppDesktopWindowState state = window.state();
    const auto number = [](int value) { return QString::number(value); };
    AppText windowSubtitle =
        state.desktop ? moduleText(QStringLiteral("desktopWindowDescription"),
                                   {{QStringLiteral("title"), state.title},
                                    {QStringLiteral("initialWidth"), number(state.initialSize.width())},
                                    {QStringLiteral("initialHeight"), number(state.initialSize.height())},
                                    {QStringLiteral("minWidth"), number(state.minimumSize.width())},
                                    {QStringLiteral("minHeight"), number(state.minimumSize.height())}})
                      : moduleText(QStringLiteral("desktopUnsupportedDescription"));
    // Any style other than Hidden gets the system text, and this choice does not depend on
    // state.desktop.
    AppText titleBarSubtitle = moduleText(state.titleBarStyle == platform::TitleBarStyle::Hidden
                                              ? QStringLiteral("desktopTitleBarHidden")
                                              : QStringLiteral("desktopTitleBarSystem"));
    // Starts from the unsupported text and replaces it where more is known. Support is tested
    // first, so a web profile gets its own text just when hot keys are unsupported. With two
    // registered keys the count argument is "2".
    AppText hotkeySubtitle = moduleText(QStringLiteral("desktopHotkeyUnsupportedDescription"));
    if (hotkeys.supported()) {
        hotkeySubtitle = moduleText(QStringLiteral("desktopHotkeyDescription"),
                                    {{QStringLiteral("count"),
                                      QString::number(hotkeys.registeredHotkeys().size())}});
    } else if (profile.isWeb) {
        hotkeySubtitle = moduleText(QStringLiteral("desktopHotkeyWebDescription"));
    }
    // None of the three rows names a route: their last field is nullopt, so they inform and do not
    // navigate.
    return AppSettingsContribution{
        QStringLiteral("desktop.runtime"),
        moduleText(QStringLiteral("desktopSettingsSection")),
        {{QStringLiteral("desktop.window"), moduleText(QStringLiteral("desktopWindowTitle")),
          std::move(windowSubtitle),
          state.desktop ? appearance::AppIconRole::desktopWindows : appearance::AppIconRole::devices,
          std::nullopt},
         {QStringLiteral("desktop.titlebar"), moduleText(QStringLiteral("desktopTitleBarTitle")),
          std::move(titleBarSubtitle), appearance::AppIconRole::webAsset, std::nullopt},
         {QStringLiteral("desktop.hotkeys"), moduleText(QStringLiteral("desktopHotkeyTitle")),
          std::move(hotkeySubtitle), appearance::AppIconRole::commandKey, std::nullopt}},
        AppSettingsGroup::Desktop,
        90};
}

// The empty list means the base class gets no routes. The window configuration is kept for
// registerServices, which passes it to either window service.
DesktopAppModule::DesktopAppModule(AppDesktopWindowConfig config,
                                   std::shared_ptr<platform::InstallerLauncher> installers)
    : DeclaredAppModule(
          AppManifest{QStringLiteral("desktop"), QStringLiteral("Desktop"), QStringLiteral("/desktop"),
                      QStringLiteral("Desktop window adapter and hotkey registry.")},
          4, {}),
      config_(std::move(config)),
      installers_(std::move(installers)) {}

// registry is a reference used after several suspensions, so it must outlive the returned task.
// The profile is dereferenced unchecked and has to be registered beforehand; a desktop build also
// needs the window control and the preference store by then.
QCoro::Task<void> DesktopAppModule::registerServices(AppServiceRegistry& registry) {
    const std::shared_ptr<PlatformProfile> profile = registry.get<PlatformProfile>();
    std::shared_ptr<AppDesktopWindowService> window;
    std::shared_ptr<AppHotkeyRegistry> hotkeys;
    // Stays null outside a desktop build, which turns the settings handler into a no-op.
    QPointer<QWidget> mainWindow;
    if (profile->isDesktopBuild()) {
        const std::shared_ptr<platform::DesktopWindowControl> control =
            registry.get<platform::DesktopWindowControl>();
        mainWindow = control->window();
        window = std::make_shared<WindowManagerDesktopWindowService>(
            *profile, config_, registry.get<platform::PreferenceStore>(),
            std::make_shared<WindowManagerDesktopWindowBackend>(*control));
        hotkeys = std::make_shared<HotkeyManagerRegistry>(
            *profile, std::make_shared<ShortcutHotkeyBackend>(control->window()));
    } else {
        window = std::make_shared<NoopDesktopWindowService>(config_);
        hotkeys = std::make_shared<NoopHotkeyRegistry>();
    }

    // Both services are initialized before they enter the registry, so other modules do not find
    // them half started. If a step throws, the exception leaves through the task and neither
    // service is registered.
    QCoro::Task<void> restoring = window->initialize();
    co_await restoring;
    QCoro::Task<void> starting = hotkeys->initialize();
    co_await starting;
    // Asked after initialize, when the registry has had its chance to start.
    if (hotkeys->supported()) {
        // The label is read once: a later change of language keeps it.
        const AppText label = moduleText(QStringLiteral("desktopOpenSettings"));
        // Control with the comma key, limited to the in-app scope. The id is the public constant
        // of the class, so other code can refer to this key without repeating the string.
        AppHotkeyDefinition openSettings{kOpenSettingsHotkeyId,
                                         label(),
                                         Qt::Key_Comma,
                                         {AppHotkeyModifier::Control},
                                         AppHotkeyScope::InApp};
        std::function<void()> handler = openSettingsInShell(mainWindow);
        QCoro::Task<void> registering = hotkeys->registerHotkey(std::move(openSettings), std::move(handler));
        co_await registering;
    }
    // The moves empty the local pointers; any further setup of the two services belongs above
    // these lines.
    registry.registerSingleton<AppDesktopWindowService>(std::move(window));
    registry.registerSingleton<AppHotkeyRegistry>(std::move(hotkeys));
    // The update dialog installs through it where the system runs the
    // installer unattended; the desktop shell lends it its save and its quit.
    if (profile->isDesktopBuild() && !registry.contains<settings::AppUpdateInstaller>()) {
        desktop::DesktopUpdateEnvironment environment;
        environment.launcher = installers_;
        environment.logFlow = [](const QString& tag, const QString& message) { AppDiagnostics::logFlow(tag, message); };
        // The editor registry is optional and looked up just once here. If it is registered after
        // this module has run, the installer is created without it.
        if (registry.contains<cloud_backup::CloudBackupEditorRegistry>()) {
            environment.editors = registry.get<cloud_backup::CloudBackupEditorRegistry>();
        }
        registry.registerSingleton<settings::AppUpdateInstaller>(
            std::make_shared<desktop::DesktopUpdateInstaller>(std::move(environment)));
    }
}

std::vector<AppSettingsContribution> DesktopAppModule::buildSettingsContributions(
    AppServiceRegistry& registry) {
    // The references are used during this call to produce the texts; the returned contribution is
    // a description, not a live view of the services.
    return {desktopSettings(*registry.get<AppDesktopWindowService>(), *registry.get<AppHotkeyRegistry>(),
                            *registry.get<PlatformProfile>())};
}

}  // namespace quillory::app
