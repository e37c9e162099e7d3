/*
 * Owns the main view and keeps what the host and application attach to it: capabilities, window
 * event filters, one frame callback and the shutdown steps. forceRedraw queues drawFrame on the
 * event loop, which renders the view into an image and then fires the callback. shutdown, also
 * called by the destructor, drops the filters and callback, runs the steps, destroys the view and
 * logs the end.
 */
#include "app/engine/app_engine.h"

#include "app/diagnostics/app_diagnostics.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace quillory::app {

AppEngine::AppEngine(HostInfo host, FatalReporter reportFatalStartup)
    : host_(std::move(host)),
      reportFatalStartup_(std::move(reportFatalStartup)),
      view_(std::make_unique<QWidget>()) {
    view_->setObjectName(QStringLiteral("appView"));
    view_->setFocusPolicy(Qt::StrongFocus);
    // A default QSize is invalid, so without a size from the host the widget keeps its own.
    if (host_.viewSize.isValid()) {
        view_->resize(host_.viewSize);
    }
}

AppEngine::~AppEngine() { shutdown(); }

QWidget* AppEngine::view() const { return view_.get(); }

// Registering a name again replaces its service but keeps its place in the order. The pointer is
// stored without ownership or type, so whoever fetches it must cast it to the type that was
// registered.
void AppEngine::registerCapability(const QString& name, void* service) {
    for (Capability& capability : capabilities_) {
        if (capability.name == name) {
            capability.service = service;
            return;
        }
    }
    capabilities_.push_back({name, service});
}

void* AppEngine::capability(const QString& name) const {
    for (const Capability& capability : capabilities_) {
        if (capability.name == name) {
            return capability.service;
        }
    }
    // Null means either an unknown name or one registered without a service; capabilityNames tells
    // them apart.
    return nullptr;
}

bool AppEngine::hasCapability(const QString& name) const { return capability(name) != nullptr; }

QStringList AppEngine::capabilityNames() const {
    QStringList names;
    for (const Capability& capability : capabilities_) {
        names << capability.name;
    }
    return names;
}

void AppEngine::setNextFrameCallback(std::function<void()> callback) {
    // Replaces a callback that has not run yet.
    nextFrame_ = std::move(callback);
}

void AppEngine::forceRedraw() {
    // Requests made before the queued frame is drawn merge into that one. With the view as its
    // context, the timer does not fire once the view is destroyed.
    if (redrawPending_ || !view_) {
        return;
    }
    redrawPending_ = true;
    // The window stays hidden until a frame exists, so the frame is drawn off
    // screen once the event loop has settled the view's layout.
    QTimer::singleShot(0, view_.get(), [this] { drawFrame(); });
}

void AppEngine::drawFrame() {
    // Cleared before drawing, so the callback can ask for another frame.
    redrawPending_ = false;
    if (!view_) {
        return;
    }
    // An image without width or height cannot be painted on, so an empty view still gets one
    // pixel.
    QImage frame(view_->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    view_->render(&frame);
    // The slot is emptied before the call, so a callback may set its successor without losing it.
    if (std::function<void()> callback = std::exchange(nextFrame_, nullptr)) {
        callback();
    }
}

void AppEngine::addWindowEventFilter(std::function<bool(QEvent*)> filter) {
    windowEventFilters_.push_back(std::move(filter));
}

bool AppEngine::offerWindowEvent(QEvent* event) {
    // A filter must not add another from inside this loop, as growing the vector invalidates the
    // iteration.
    for (const auto& filter : windowEventFilters_) {
        if (filter(event)) {
            return true;
        }
    }
    return false;
}

void AppEngine::reportFatalStartup(const QString& message) {
    if (reportFatalStartup_) {
        reportFatalStartup_(message);
    }
}

void AppEngine::addShutdownStep(std::function<void()> step) {
    shutdownSteps_.push_back(std::move(step));
}

void AppEngine::shutdown() {
    if (shutDown_) {
        return;
    }
    // Set before the steps run, so a step that calls shutdown returns at once.
    shutDown_ = true;
    QElapsedTimer stopping;
    stopping.start();
    windowEventFilters_.clear();
    nextFrame_ = nullptr;
    while (!shutdownSteps_.empty()) {
        std::function<void()> step = std::move(shutdownSteps_.back());
        // Removed before it runs, so a step may add a further one, which then runs next. Steps
        // added as A, B run as B, A.
        shutdownSteps_.pop_back();
        step();
    }
    // Destroyed after the steps, so they can still use the view; from here on view() returns null.
    view_.reset();
    AppDiagnostics::log(QStringLiteral("[stop] took %1 ms").arg(stopping.elapsed()));
    // Written last, so the line means the steps (the database among them) are done.
    AppDiagnostics::log(AppDiagnostics::stopBanner());
}

}  // namespace quillory::app
