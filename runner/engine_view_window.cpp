/*
 * Starts the engine when the native window is created, puts its view in the client area and shows
 * the window once the first frame is drawn. Window events go to the application first and to
 * MainWindow if it declines them. The engine stops in onDestroyed or, failing that, in the
 * destructor; controller_ is null before creation and after the stop, so code reached by events
 * checks it.
 */
#include "engine_view_window.h"

#include "engine_controller.h"
#include "native_capabilities.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <cstdio>
#include <string>
#include <utility>

namespace quillory::host {

EngineViewWindow::EngineViewWindow(HostPlatform& platform, EngineProject project)
    : MainWindow(platform), project_(std::move(project)) {}

EngineViewWindow::~EngineViewWindow() {
    // Stops the engine while the view it owns is still a live child here.
    controller_.reset();
}

bool EngineViewWindow::onCreate() {
    const WindowRect& physical = physicalGeometry();
    // On first creation controller_ is still null while this constructor runs, so a fatal report
    // only sets fatalStartup_ and the test below returns false; a report after the swap also asks
    // the program to exit with 1.
    auto controller = std::make_unique<EngineController>(
        project_, physical.width, physical.height,
        [this](const QString& message) { onFatalStartup(message); });
    std::swap(controller_, controller);
    controller.reset();
    if (!controller_->hasEngine() || controller_->view() == nullptr || fatalStartup_) {
        if (!controller_->failure().isEmpty()) {
            std::fprintf(stderr, "Quillory: %s\n", qPrintable(controller_->failure()));
        }
        return false;
    }
    registerNativePlugins();
    attachChildContent(controller_->view());
    QPointer<EngineViewWindow> self(this);
    controller_->setNextFrameCallback([self] {
        if (self && self->hasNativeWindow()) {
            self->showNormalState();
            self->firstFrameShown_ = true;
            // Emptied before the call, so the observer runs once even if another frame callback
            // arrives.
            if (std::function<void()> observer = std::exchange(self->firstFrame_, {})) {
                observer();
            }
        }
    });
    controller_->forceRedraw();
    return true;
}

void EngineViewWindow::onDestroyed() {
    // controller_ is null before the engine shuts down, so events arriving meanwhile go to
    // MainWindow, and the destructor finds nothing left to stop.
    std::unique_ptr<EngineController> controller = std::move(controller_);
    controller.reset();
}

bool EngineViewWindow::handleWindowEvent(QEvent* event) {
    if (controller_ && controller_->hasEngine() && controller_->offerWindowEvent(event)) {
        if (event->type() == QEvent::Close) {
            event->ignore();  // the application keeps the window open
        }
        return true;
    }
    if (event->type() == QEvent::ApplicationFontChange && controller_ && controller_->hasEngine()) {
        controller_->reloadSystemFonts();
    }
    return MainWindow::handleWindowEvent(event);
}

void EngineViewWindow::registerNativePlugins() {
    for (const NativeCapability& capability : nativeCapabilities(services_)) {
        const std::string name(capability.name);
        controller_->registerCapability(name.c_str(), capability.service);
    }
}

void EngineViewWindow::bringToFront() {
    if (!firstFrameShown_ || !hasNativeWindow()) {
        return;
    }
    if (isMinimized() || !isVisible()) {
        showNormalState();
    }
    raise();
    activateWindow();
}

void EngineViewWindow::onFatalStartup(const QString& message) {
    std::fprintf(stderr, "Quillory: start-up failed: %s\n", qPrintable(message));
    fatalStartup_ = true;
    // Nothing will be shown: end the host instead of leaving an invisible process.
    if (controller_) {
        QCoreApplication::exit(1);
    }
}

}  // namespace quillory::host
