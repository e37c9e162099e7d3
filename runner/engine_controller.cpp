/*
 * Loads the application library, hands its entry function a table of host texts and callbacks, and
 * afterwards forwards calls through the function table the library filled in. All start-up work
 * happens in the constructor: an early return leaves started_ false and a reason in failure_.
 * view() then gives null, but the other forwarding methods do not check, so callers must ask
 * hasEngine() first. The static callbacks turn the raw context pointer back into the controller,
 * so the object must keep its address.
 */
#include "engine_controller.h"

#include "quillory_version_record.h"

#include <QLibrary>

namespace quillory::host {

VersionRecord VersionRecord::ofThisBuild() {
    return {QString::fromUtf8(kVersionRecord), QString::fromUtf8(kProductName),
            QString::fromUtf8(kInternalName), QString::fromUtf8(kFileName)};
}

// The texts behind the host interface; they live as long as the engine.
struct EngineController::HostData {
    std::vector<std::string> arguments;
    std::vector<const char*> argumentPointers;
    std::string assetFolder, unicodeDataPath, libraryPath, entryPointName;
    std::string versionRecord, productName, internalName, fileName;
    QuilloryHostInterface interface{};
};

EngineController::EngineController(const EngineProject& project, int viewWidth, int viewHeight,
                                   FatalHandler onFatalStartup)
    : host_(std::make_unique<HostData>()), onFatalStartup_(std::move(onFatalStartup)) {
    QLibrary library(project.libraryPath);
    // library is local and gone when the constructor returns, while engine_ keeps function
    // pointers into the loaded code until shutdown.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        failure_ = QStringLiteral("cannot load %1: %2").arg(project.libraryPath, library.errorString());
        return;
    }
    const auto start =
        reinterpret_cast<QuilloryAppStartFunction>(library.resolve(kQuilloryAppStartSymbol));
    if (start == nullptr) {
        failure_ = QStringLiteral("%1 has no entry %2")
                       .arg(project.libraryPath, QString::fromUtf8(kQuilloryAppStartSymbol));
        return;
    }

    HostData& data = *host_;
    data.arguments = project.arguments;
    // Pointers are taken only once the vector holds its final strings; adding one later could move
    // them and leave argumentPointers dangling.
    for (const std::string& argument : data.arguments) {
        data.argumentPointers.push_back(argument.c_str());
    }
    data.assetFolder = project.assetFolder.toStdString();
    data.unicodeDataPath = project.unicodeDataPath.toStdString();
    data.libraryPath = project.libraryPath.toStdString();
    data.entryPointName = project.entryPointName;
    const VersionRecord version = VersionRecord::ofThisBuild();
    data.versionRecord = version.record.toStdString();
    data.productName = version.productName.toStdString();
    data.internalName = version.internalName.toStdString();
    data.fileName = version.fileName.toStdString();

    QuilloryHostInterface& host = data.interface;
    host.abiVersion = kQuilloryHostAbiVersion;
    host.arguments = data.argumentPointers.data();
    host.argumentCount = static_cast<std::int32_t>(data.argumentPointers.size());
    host.assetFolder = data.assetFolder.c_str();
    host.unicodeDataPath = data.unicodeDataPath.c_str();
    host.libraryPath = data.libraryPath.c_str();
    host.entryPointName = data.entryPointName.c_str();
    host.versionRecord = data.versionRecord.c_str();
    host.productName = data.productName.c_str();
    host.internalName = data.internalName.c_str();
    host.fileName = data.fileName.c_str();
    host.viewWidth = viewWidth;
    host.viewHeight = viewHeight;
    host.hostContext = this;
    host.reportFatalStartup = &EngineController::onFatal;

    // The entry must both report success and speak the same interface version. Clearing engine_
    // drops whatever the library had filled in.
    if (!start(&host, &engine_) || engine_.abiVersion != kQuilloryHostAbiVersion) {
        failure_ = QStringLiteral("the application library did not start");
        engine_ = {};
        return;
    }
    started_ = true;
}

EngineController::~EngineController() {
    if (started_) {
        // Cleared first, so hasEngine() and view() already report no engine if shutdown calls back
        // into the host. host_ is destroyed after this body, so its texts stay valid throughout
        // shutdown.
        started_ = false;
        engine_.shutdown(engine_.engine);
    }
}

QWidget* EngineController::view() const {
    return started_ ? engine_.view(engine_.engine) : nullptr;
}

void EngineController::registerCapability(const char* name, void* service) {
    engine_.registerCapability(engine_.engine, name, service);
}

void EngineController::setNextFrameCallback(std::function<void()> callback) {
    // Stored before the engine is told, so a call that comes at once finds the new callback.
    nextFrame_ = std::move(callback);
    engine_.setNextFrameCallback(engine_.engine, &EngineController::onNextFrame, this);
}

void EngineController::forceRedraw() { engine_.forceRedraw(engine_.engine); }

bool EngineController::offerWindowEvent(QEvent* event) {
    return engine_.offerWindowEvent(engine_.engine, event);
}

void EngineController::reloadSystemFonts() { engine_.reloadSystemFonts(engine_.engine); }

void EngineController::onFatal(void* context, const char* message) {
    // This can run inside the library's start function, before the constructor has finished;
    // onFatalStartup_ is set in the initializer list and is ready by then.
    auto* self = static_cast<EngineController*>(context);
    if (self->onFatalStartup_) {
        self->onFatalStartup_(QString::fromUtf8(message));
    }
}

void EngineController::onNextFrame(void* context) {
    auto* self = static_cast<EngineController*>(context);
    if (self->nextFrame_) {
        self->nextFrame_();
    }
}

}  // namespace quillory::host
