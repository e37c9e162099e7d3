#pragma once
// Starts the application library on a project and holds its engine until it is
// destroyed. The library is never unloaded: objects it made may outlive us.

#include "engine_project.h"

#include <quillory_host_interface.h>

#include <QString>

#include <functional>
#include <memory>

class QEvent;
class QWidget;

namespace quillory::host {

struct VersionRecord {
    QString record;
    QString productName;
    QString internalName;
    QString fileName;
    static VersionRecord ofThisBuild();
};

class EngineController {
public:
    using FatalHandler = std::function<void(const QString& message)>;

    // Loads and starts the library. Check hasEngine() and view() afterwards.
    EngineController(const EngineProject& project, int viewWidth, int viewHeight,
                     FatalHandler onFatalStartup);
    ~EngineController();  // stops the engine
    EngineController(const EngineController&) = delete;
    EngineController& operator=(const EngineController&) = delete;

    bool hasEngine() const { return started_; }
    QWidget* view() const;
    // Why the engine is missing; empty when it runs.
    const QString& failure() const { return failure_; }

    void registerCapability(const char* name, void* service);
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();
    bool offerWindowEvent(QEvent* event);
    void reloadSystemFonts();

private:
    struct HostData;

    static void onFatal(void* context, const char* message);
    static void onNextFrame(void* context);

    std::unique_ptr<HostData> host_;
    QuilloryEngineInterface engine_{};
    bool started_ = false;
    QString failure_;
    FatalHandler onFatalStartup_;
    std::function<void()> nextFrame_;
};

}  // namespace quillory::host
