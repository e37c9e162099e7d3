#pragma once
// Start-up work that nothing on the first screen waits for (network
// requests, sweeps, housekeeping): modules hand it in while they register,
// and it runs once the first frame is painted, so the restored page is on
// screen before any of it costs the event loop a moment or loads the
// network stack.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillory::app {

class AppServiceRegistry;

class AfterFirstPaint {
public:
    // Runs work after the first paint, in the order handed in; work handed
    // in after the paint runs on the next turn of the event loop. name is
    // the step's name in the start-up timeline.
    void add(QString name, std::function<void()> work);
    // Called once the first frame is painted; later calls do nothing.
    void release();
    bool isReleased() const { return released_; }
    // Work still waiting for the paint.
    std::size_t waiting() const { return waiting_.size(); }

private:
    struct Step {
        QString name;
        std::function<void()> work;
    };
    static void runStep(const Step& step);

    bool released_ = false;
    std::vector<Step> waiting_;
};

// Hands work to the registry's queue; a registry made without the bootstrap
// (a test's, a tool's) has none, and there it runs at once.
void runAfterFirstPaint(AppServiceRegistry& registry, QString name, std::function<void()> work);

}  // namespace quillory::app
