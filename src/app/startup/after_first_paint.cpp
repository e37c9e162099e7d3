/*
 * Keeps named start-up steps until release() and then runs them in order; a step added later is
 * posted to the event loop instead.
 */
#include "app/startup/after_first_paint.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/diagnostics/startup_timeline.h"
#include "app/modular/app_service_registry.h"

#include <QCoreApplication>
#include <QTimer>

namespace quillory::app {

void AfterFirstPaint::add(QString name, std::function<void()> work) {
    if (!released_) {
        waiting_.push_back({std::move(name), std::move(work)});
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [step = Step{std::move(name), std::move(work)}] { runStep(step); });
}

void AfterFirstPaint::release() {
    if (released_) return;
    // Set before the steps run, so a step that adds more work has it posted rather than put in a
    // list nobody will empty again.
    released_ = true;
    std::vector<Step> steps;
    steps.swap(waiting_);
    for (const Step& step : steps) runStep(step);
}

void AfterFirstPaint::runStep(const Step& step) {
    try {
        step.work();
    } catch (...) {
        // A throwing step is logged under its name and still marked; the steps after it run.
        AppDiagnostics::logUncaught(std::current_exception(), step.name);
    }
    StartupTimeline::mark(QStringLiteral("after paint: ") + step.name);
}

void runAfterFirstPaint(AppServiceRegistry& registry, QString name, std::function<void()> work) {
    if (const std::shared_ptr<AfterFirstPaint> queue = registry.find<AfterFirstPaint>()) {
        queue->add(std::move(name), std::move(work));
        return;
    }
    work();
}

}  // namespace quillory::app
