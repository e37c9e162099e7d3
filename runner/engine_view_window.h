#pragma once
// The main window that runs the application library: starts it, registers the
// native capabilities, puts its view in the client area, shows itself on the
// application's first frame and stops the engine exactly once.

#include "engine_project.h"
#include "main_window.h"
#include "native_capabilities.h"

#include <functional>
#include <memory>

namespace quillory::host {

class EngineController;

class EngineViewWindow final : public MainWindow {
public:
    EngineViewWindow(HostPlatform& platform, EngineProject project);
    ~EngineViewWindow() override;

    // Set when the application reported a start-up failure it cannot show.
    bool fatalStartupReported() const { return fatalStartup_; }
    // Runs once, right after the window is shown on the application's first frame.
    void setFirstFrameObserver(std::function<void()> observer) { firstFrame_ = std::move(observer); }
    // What the host serves to the application; set before createNativeWindow.
    void setHostServices(HostServices services) { services_ = services; }
    // Shows the window over the others, as a later start of the program asks;
    // before the first frame there is nothing to show yet.
    void bringToFront();

protected:
    bool onCreate() override;
    void onDestroyed() override;
    bool handleWindowEvent(QEvent* event) override;

private:
    void registerNativePlugins();
    void onFatalStartup(const QString& message);

    EngineProject project_;
    std::unique_ptr<EngineController> controller_;
    bool fatalStartup_ = false;
    std::function<void()> firstFrame_;
    HostServices services_;
    bool firstFrameShown_ = false;
};

}  // namespace quillory::host
