#include "host_program.h"

#include "engine_view_window.h"
#include "host_deep_links.h"
#include "host_platform.h"
#include "instance_hand_off.h"
#include "utf8_arguments.h"

#include <quillory_host_interface.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>

#include <cstdio>

namespace quillory::host {

int runHost(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<HostPlatform> platform = HostPlatform::createForThisSystem();
    // Before any thread starts, so that none of them takes a request meant for the watch below.
    platform->holdTerminationRequests();
    platform->prepareConsole();
    platform->initialiseComForThread();

    // Copied before QApplication takes its own options out of argv.
    std::vector<std::string> arguments = CommandLineArgumentsUtf8(argc, argv);
    QApplication application(argc, argv);
    // The main window decides when the loop ends, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    // A later start hands its arguments (a quillory:// link, an invitation)
    // to the running program and ends before it makes a window.
    QStringList handedArguments;
    for (const std::string& argument : arguments) {
        handedArguments << QString::fromStdString(argument);
    }
    const QString instanceName = instanceServerNameForThisProfile();
    if (handArgumentsToRunningInstance(instanceName, handedArguments)) {
        return 0;
    }
    HostDeepLinks deepLinks;
    std::unique_ptr<EngineViewWindow> window;
    InstanceHandOffServer handOffServer([&window, &deepLinks](const QStringList& later) {
        if (window) {
            window->bringToFront();
        }
        deepLinks.deliver(later);
    });
    if (!handOffServer.listen(instanceName)) {
        std::fprintf(stderr, "Quillory: later starts cannot reach this one: %s is taken\n",
                     qPrintable(instanceName));
    }

    EngineProject project = EngineProject::inDataFolderOf(QCoreApplication::applicationDirPath());
    project.arguments = std::move(arguments);
    // The desktop matches the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLORY_DESKTOP_FILE_NAME));
    QApplication::setWindowIcon(
        QIcon(QDir(project.assetFolder).filePath(QStringLiteral("brand/quillory-logo.svg"))));

    // A logout, `kill` or Ctrl+C closes the window as the user would, so the
    // application's close handling and the library's shutdown still run. It
    // outlives the window: a signal during that shutdown must not cut it short.
    std::unique_ptr<QObject> terminationWatch = platform->watchTerminationRequests([&window] {
        if (window) {
            window->setProperty(kQuilloryExitCloseProperty, true);
            window->close();
        }
    });
    window = std::make_unique<EngineViewWindow>(*platform, std::move(project));
    window->setHostServices({.deepLinks = deepLinks.capability()});
    // For start-up measurements (bench/host_startup.sh).
    if (qEnvironmentVariableIsSet("QUILLORY_REPORT_FIRST_FRAME")) {
        window->setFirstFrameObserver([sinceStart] {
            std::fprintf(stderr, "Quillory: first frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stderr);
        });
    }
    if (!window->createNativeWindow(QStringLiteral("Quillory"), {10, 10, 1280, 720}) ||
        window->fatalStartupReported()) {
        window.reset();
        return 1;
    }
    window->setQuitWhenDestroyed(true);
    const int loopResult = QApplication::exec();
    const int exitCode = window->fatalStartupReported() ? 1 : loopResult;
    platform->uninitialiseComForThread();
    window.reset();
    terminationWatch.reset();
    return exitCode;
}

}  // namespace quillory::host
