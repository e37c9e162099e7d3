#pragma once
// The application's start-up sequence, run once the host has put the view
// into its window: diagnostics, the localisation layer, the desktop window
// control, then the root view over the start-up colour.

#include "platform/window/desktop_window_control.h"

#include <QPointer>

#include <memory>

namespace quillory::appearance {
class AppFontCatalog;
class RuntimeFontLoader;
}  // namespace quillory::appearance
namespace quillory::assets {
class FolderAppAssetStore;
}
namespace quillory::l10n {
class LocalizationScope;
}
namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::user {
class UserAuthFeatureConfig;
}

namespace quillory::app {

class AppEngine;
struct ShellEnvironment;
class AppRootView;

class AppMain {
public:
    explicit AppMain(AppEngine& engine);
    ~AppMain();

    // Runs the sequence on the next turn of the event loop. A failure of the
    // localisation layer or the window control is logged with the tag
    // "platform" and reported to the host as a fatal start-up.
    void start();
    bool hasStarted() const { return started_; }

    platform::DesktopWindowControl& windowControl() { return windowControl_; }
    // What the bootstrap's shell step is made from: the host's record and
    // assets, and this window control (it outlives the service registry).
    ShellEnvironment shellEnvironment();
    // Null before the sequence ran.
    AppRootView* rootView() const;

private:
    void run();
    // The account server, read once: the environment's override or the built-in base.
    void chooseAccountServer();
    void showRootView();

    AppEngine& engine_;
    platform::DesktopWindowControl windowControl_;
    std::shared_ptr<platform::PreferenceStore> preferences_;
    std::shared_ptr<user::UserAuthFeatureConfig> accountConfig_;
    std::unique_ptr<l10n::LocalizationScope> localization_;
    std::unique_ptr<assets::FolderAppAssetStore> assets_;
    std::unique_ptr<appearance::AppFontCatalog> fontCatalog_;
    std::unique_ptr<appearance::RuntimeFontLoader> fontLoader_;
    QPointer<AppRootView> rootView_;
    bool started_ = false;
};

}  // namespace quillory::app
