#include "host_program.h"

#include "engine_view_window.h"
#include "host_platform.h"
#include "utf8_arguments.h"

#include <QApplication>

namespace quillory::host {

int runHost(int argc, char** argv) {
    std::unique_ptr<HostPlatform> platform = HostPlatform::createForThisSystem();
    platform->prepareConsole();
    platform->initialiseComForThread();

    // Copied before QApplication takes its own options out of argv.
    std::vector<std::string> arguments = CommandLineArgumentsUtf8(argc, argv);
    QApplication application(argc, argv);
    // The main window decides when the loop ends, not the last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    EngineProject project = EngineProject::inDataFolderOf(QCoreApplication::applicationDirPath());
    project.arguments = std::move(arguments);

    auto window = std::make_unique<EngineViewWindow>(*platform, std::move(project));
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
    return exitCode;
}

}  // namespace quillory::host
