#include "app/app_main.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/engine/app_engine.h"
#include "app/not_built.h"
#include "app/platform/desktop_platform.h"
#include "app/shell/shell_services.h"
#include "shared/core/app_error.h"

#include <QTimer>
#include <QWidget>

namespace quillory::app {

AppMain::AppMain(AppEngine& engine) : engine_(engine) {}

void AppMain::start() {
    // The host attaches the view right after the engine starts; the window
    // control binds to that window, so the sequence waits one turn.
    QTimer::singleShot(0, engine_.view(), [this] { run(); });
}

ShellEnvironment AppMain::shellEnvironment() {
    ShellEnvironment environment = ShellEnvironment::forHost(engine_.host());
    environment.windowControl = &windowControl_;
    return environment;
}

void AppMain::run() {
    AppDiagnostics::install(engine_.host().versionRecord);
#ifndef NDEBUG
    printNotBuilt();
#endif
    try {
        prepareDesktopPlatformBootstrap(PlatformProfile::current(), windowControl_, engine_.view());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        AppDiagnostics::logUncaught(error, QStringLiteral("platform"));
        engine_.reportFatalStartup(describeException(error).text);
        return;
    }
    started_ = true;
}

}  // namespace quillory::app
