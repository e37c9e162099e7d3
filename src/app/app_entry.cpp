// The exported entry that the host calls to start the application.

#include "app/app_main.h"
#include "app/diagnostics/startup_timeline.h"
#include "app/engine/app_engine.h"

#include <quillory_host_interface.h>

#include <QCoreApplication>

namespace {

using quillory::app::AppEngine;
using quillory::app::AppMain;

// The engine the host talks to, and the application it runs.
struct AppInstance {
    AppInstance(quillory::app::HostInfo host, AppEngine::FatalReporter reportFatal)
        : engine(std::move(host), std::move(reportFatal)), main(engine) {}
    // Must stay declared before main: main keeps a reference to the engine, so the engine is built
    // first and destroyed last.
    AppEngine engine;
    AppMain main;
};

// A null pointer gives a null QString, so the host may leave out any text field.
QString text(const char* value) { return value != nullptr ? QString::fromUtf8(value) : QString(); }

quillory::app::HostInfo hostInfoOf(const QuilloryHostInterface& host) {
    quillory::app::HostInfo info;
    // A null argument still adds an entry, so the arguments keep their positions.
    for (int i = 0; i < host.argumentCount; ++i) {
        info.arguments << text(host.arguments[i]);
    }
    info.assetFolder = text(host.assetFolder);
    info.unicodeDataPath = text(host.unicodeDataPath);
    info.libraryPath = text(host.libraryPath);
    info.versionRecord = text(host.versionRecord);
    info.productName = text(host.productName);
    info.internalName = text(host.internalName);
    info.fileName = text(host.fileName);
    info.viewSize = QSize(host.viewWidth, host.viewHeight);
    return info;
}

AppEngine& engineOf(void* instance) { return static_cast<AppInstance*>(instance)->engine; }

}  // namespace

// Checks the ABI version before reading any other host field, builds the instance and fills the
// function table. On a refusal it returns false and leaves out untouched. True means only that the
// start-up is queued; a later failure arrives through reportFatalStartup.
extern "C" Q_DECL_EXPORT bool quillory_app_start(const QuilloryHostInterface* host,
                                                 QuilloryEngineInterface* out) {
    if (host == nullptr || out == nullptr || host->abiVersion != kQuilloryHostAbiVersion) {
        return false;
    }
    // Copies the function pointer and context, so the callback does not need the host structure
    // after this call. The UTF-8 text passed to report lives only for that call.
    auto reportFatal = [report = host->reportFatalStartup, context = host->hostContext](
                           const QString& message) {
        if (report != nullptr) {
            report(context, message.toUtf8().constData());
        }
    };
    quillory::app::StartupTimeline::mark(QStringLiteral("library entered"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillory"));
    auto* instance = new AppInstance(hostInfoOf(*host), std::move(reportFatal));
    // Only queues the sequence. The table below is therefore filled before it runs, and
    // capabilities that the host registers before returning to the event loop are there when the
    // shell environment is built.
    instance->main.start();

    out->abiVersion = kQuilloryHostAbiVersion;
    // The host now holds the only pointer to the instance and passes it back as the first argument
    // of each function; shutdown is what frees it.
    out->engine = instance;
    out->view = [](void* e) { return engineOf(e).view(); };
    out->registerCapability = [](void* e, const char* name, void* service) {
        engineOf(e).registerCapability(text(name), service);
    };
    out->setNextFrameCallback = [](void* e, void (*callback)(void*), void* context) {
        engineOf(e).setNextFrameCallback([callback, context] { callback(context); });
    };
    out->forceRedraw = [](void* e) { engineOf(e).forceRedraw(); };
    out->offerWindowEvent = [](void* e, QEvent* event) { return engineOf(e).offerWindowEvent(event); };
    // Qt resolves system fonts through fontconfig on demand; there is no cache to drop.
    out->reloadSystemFonts = [](void*) {};
    // The engine shuts down while AppMain and its services still exist, because the shutdown step
    // that AppMain adds deletes the root view that uses them. The pointer is invalid afterwards,
    // so no other table function may follow.
    out->shutdown = [](void* e) {
        auto* app = static_cast<AppInstance*>(e);
        app->engine.shutdown();
        delete app;
    };
    return true;
}
