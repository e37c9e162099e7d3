// The exported entry that the host calls to start the application.

#include "app/engine/app_engine.h"

#include <quillory_host_interface.h>

#include <QtGlobal>

namespace {

using quillory::app::AppEngine;

QString text(const char* value) { return value != nullptr ? QString::fromUtf8(value) : QString(); }

quillory::app::HostInfo hostInfoOf(const QuilloryHostInterface& host) {
    quillory::app::HostInfo info;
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

AppEngine& engineOf(void* engine) { return *static_cast<AppEngine*>(engine); }

}  // namespace

extern "C" Q_DECL_EXPORT bool quillory_app_start(const QuilloryHostInterface* host,
                                                 QuilloryEngineInterface* out) {
    if (host == nullptr || out == nullptr || host->abiVersion != kQuilloryHostAbiVersion) {
        return false;
    }
    auto reportFatal = [report = host->reportFatalStartup, context = host->hostContext](
                           const QString& message) {
        if (report != nullptr) {
            report(context, message.toUtf8().constData());
        }
    };
    auto* engine = new AppEngine(hostInfoOf(*host), std::move(reportFatal));

    out->abiVersion = kQuilloryHostAbiVersion;
    out->engine = engine;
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
    out->shutdown = [](void* e) { delete &engineOf(e); };
    return true;
}
