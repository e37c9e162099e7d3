#pragma once
// The application's side of the host contract: the view that fills the main
// window, the capabilities the host registered, the first-frame report, the
// events of the main window and the synchronous shutdown.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace quillory::app {

// What the host told the application about itself when it started it.
struct HostInfo {
    QStringList arguments;
    QString assetFolder;
    QString unicodeDataPath;
    QString libraryPath;
    QString versionRecord;
    QString productName;
    QString internalName;
    QString fileName;
    QSize viewSize;
};

class AppEngine {
public:
    using FatalReporter = std::function<void(const QString& message)>;

    AppEngine(HostInfo host, FatalReporter reportFatalStartup);
    ~AppEngine();
    AppEngine(const AppEngine&) = delete;
    AppEngine& operator=(const AppEngine&) = delete;

    const HostInfo& host() const { return host_; }
    QWidget* view() const;

    // service is null for a capability the host does not provide.
    void registerCapability(const QString& name, void* service);
    void* capability(const QString& name) const;
    bool hasCapability(const QString& name) const;
    // Names in registration order, absent ones included.
    QStringList capabilityNames() const;

    // The callback runs once, after the view's next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();

    // A filter returns true when it consumed the event; the first one that does wins.
    void addWindowEventFilter(std::function<bool(QEvent*)> filter);
    bool offerWindowEvent(QEvent* event);

    void reportFatalStartup(const QString& message);

    // Steps run in reverse order of addition when the engine stops.
    void addShutdownStep(std::function<void()> step);
    // Runs the shutdown steps, destroys the view and logs the stop banner;
    // later calls do nothing.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

private:
    void drawFrame();

    struct Capability {
        QString name;
        void* service;
    };

    HostInfo host_;
    FatalReporter reportFatalStartup_;
    std::unique_ptr<QWidget> view_;
    std::vector<Capability> capabilities_;
    std::function<void()> nextFrame_;
    bool redrawPending_ = false;
    std::vector<std::function<bool(QEvent*)>> windowEventFilters_;
    std::vector<std::function<void()>> shutdownSteps_;
    bool shutDown_ = false;
};

}  // namespace quillory::app
