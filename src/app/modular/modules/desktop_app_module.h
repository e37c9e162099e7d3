#pragma once
// Adapts the application to the desktop window: restores the window, creates
// the hot-key registry with the open-settings hot key, registers the update
// installer, and adds the desktop section of the settings page. Declares no
// routes.

#include "app/modular/declared_app_module.h"
#include "app/platform/desktop_platform.h"

#include <memory>

namespace quillory::platform {
class InstallerLauncher;
}

namespace quillory::app {

class AppDesktopWindowService;
class AppHotkeyRegistry;
struct PlatformProfile;

// The desktop section from what the services report.
AppSettingsContribution desktopSettings(const AppDesktopWindowService& window,
                                        const AppHotkeyRegistry& hotkeys, const PlatformProfile& profile);

class DesktopAppModule final : public DeclaredAppModule {
public:
    // installers: how release installers start; the system's when null.
    explicit DesktopAppModule(AppDesktopWindowConfig config = AppDesktopWindowConfig::standard(),
                              std::shared_ptr<platform::InstallerLauncher> installers = {});

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }

    static inline const QString kOpenSettingsHotkeyId = QStringLiteral("desktop.open-settings");

private:
    AppDesktopWindowConfig config_;
    std::shared_ptr<platform::InstallerLauncher> installers_;
};

}  // namespace quillory::app
