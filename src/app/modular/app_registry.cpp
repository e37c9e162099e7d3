/*
 * Runs the start of the application as a chain of named steps: the shell services, then each
 * module's registration in list order, then the gathering of contributions. The asynchronous steps
 * go through awaitBootstrapStep, which runs the work as its own task and waits for its signal or
 * the time limit. The first failure, time-out or cancellation ends the chain with a StateError,
 * and what earlier steps registered stays in the registry.
 */
#include "app/modular/app_registry.h"

#include "app/diagnostics/startup_timeline.h"
#include "app/modular/app_service_registry.h"
#include "app/startup/after_first_paint.h"
#include "app/shell/shell_services.h"

#include <QCoroSignal>
#include <QObject>

#include <iterator>

namespace quillory::app {
namespace {

// Q_OBJECT in a source file needs app_registry.moc included at the end.
class StepSettled : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

// Shared by the bounded step and its work, so late work touches nothing freed.
struct StepState {
    bool done = false;
    std::exception_ptr error;
    StepSettled signal;
};

// Both arguments are taken by value, so they live in this coroutine's frame as long as the work
// runs, even after the waiter has given up. An exception is kept in the state instead of leaving
// the task.
QCoro::Task<void> runStep(std::function<QCoro::Task<void>()> work, std::shared_ptr<StepState> state) {
    try {
        co_await work();
    } catch (...) {
        state->error = std::current_exception();
    }
    // Error and done are set before the signal, because emitting it can resume the waiter, which
    // then reads the error.
    state->done = true;
    Q_EMIT state->signal.settled();
}

// Without a cancellation object nothing is ever cancelled. The flag is looked at between steps
// only, so a step already running is not interrupted.
void throwIfCancelled(const std::shared_ptr<const AppBootstrapCancellation>& cancellation, const QString& stepName) {
    if (cancellation && cancellation->requested) {
        throw StateError(QStringLiteral("Bootstrap cancelled before ") + stepName);
    }
}

}  // namespace

// stepName is a reference read after the suspension, so the caller must keep the string until the
// task ends; bootstrap() holds it in a local.
QCoro::Task<void> awaitBootstrapStep(std::function<QCoro::Task<void>()> work, const QString& stepName,
                                     std::chrono::milliseconds limit) {
    auto state = std::make_shared<StepState>();
    {
        // Dropping the task leaves the work running detached when it outlives the limit.
        QCoro::Task<void> running = runStep(std::move(work), state);
        // A task starts running at once, so work that never suspends has already emitted its
        // signal here. Waiting for it then would miss it and run into the limit.
        if (!state->done) {
            // An empty result means the limit passed first: with 15000 ms, shell work that needs
            // 20 s fails with "Bootstrap timeout at shell-services: no result within 15000 ms".
            const auto settled = co_await qCoro(&state->signal, &StepSettled::settled, limit);
            if (!settled.has_value()) {
                throw StateError(QStringLiteral("Bootstrap timeout at %1: no result within %2 ms")
                                     .arg(stepName)
                                     .arg(limit.count()));
            }
        }
    }
    // Only the error's text is carried over; callers see a StateError whatever type the work
    // threw.
    if (state->error) {
        throw StateError(QStringLiteral("Bootstrap failed at %1: %2")
                             .arg(stepName, describeException(state->error).text));
    }
}

QCoro::Task<void> AppRuntime::dispose() { co_await registry->dispose(); }

AppRegistry::AppRegistry(std::vector<std::shared_ptr<AppModule>> modules, QString homeModuleId)
    : modules_(std::move(modules)), homeModuleId_(std::move(homeModuleId)) {}

// The first module with the id wins. The reference does not keep the module alive.
AppModule& AppRegistry::homeModule() const {
    for (const std::shared_ptr<AppModule>& module : modules_) {
        if (module->manifest().id == homeModuleId_) {
            return *module;
        }
    }
    throw StateError(QStringLiteral("Home module not found: ") + homeModuleId_);
}

// Steps after the modules' registration: not bounded, and plain code, so no
// temporaries live across a suspension.
static void registerContributionRegistries(const std::vector<std::shared_ptr<AppModule>>& modules,
                                    AppServiceRegistry& registry) {
    // The lists are filled completely before any is registered, so if a module throws while
    // building its entries, this call registers none of the three.
    auto settings = std::make_shared<AppSettingsContributionRegistry>();
    auto guards = std::make_shared<AppRouteGuardRegistry>();
    auto accountSecurity = std::make_shared<AccountSecurityContributionRegistry>();
    for (const std::shared_ptr<AppModule>& module : modules) {
        std::vector<AppSettingsContribution> sections = module->buildSettingsContributions(registry);
        std::move(sections.begin(), sections.end(), std::back_inserter(settings->sections));
    }
    for (const std::shared_ptr<AppModule>& module : modules) {
        std::vector<std::shared_ptr<AppRouteGuard>> moduleGuards = module->buildRouteGuards();
        std::move(moduleGuards.begin(), moduleGuards.end(), std::back_inserter(guards->guards));
    }
    for (const std::shared_ptr<AppModule>& module : modules) {
        std::vector<AccountSecurityContributionItem> items = module->buildAccountSecurityContributions(registry);
        std::move(items.begin(), items.end(), std::back_inserter(accountSecurity->items));
    }
    registry.registerSingleton(std::move(settings));
    registry.registerSingleton(std::move(guards));
    registry.registerSingleton(std::move(accountSecurity));
}

QCoro::Task<AppRuntime> AppRegistry::bootstrap(AppBootstrapOptions options) const {
    const std::shared_ptr<AppServiceRegistry> registry =
        options.registry ? options.registry : std::make_shared<AppServiceRegistry>();
    const std::shared_ptr<const AppBootstrapCancellation> cancellation = options.cancellation;
    ShellServicesStep shellServices = options.shellServices;
    if (!shellServices) {
        // The environment is copied into the function, so it no longer depends on the options.
        shellServices = [environment = options.shell](std::shared_ptr<AppServiceRegistry> target) {
            return registerShellServices(std::move(target), environment);
        };
    }
    const std::chrono::milliseconds limit = options.stepLimit;
    // Registered ahead of the shell step so that the steps can find it; one already in the
    // caller's registry is kept.
    if (!registry->contains<AfterFirstPaint>()) registry->registerSingleton(std::make_shared<AfterFirstPaint>());

    std::function<QCoro::Task<void>()> shellWork = [shellServices, registry] { return shellServices(registry); };
    const QString shellStep = QStringLiteral("shell-services");
    throwIfCancelled(cancellation, shellStep);
    co_await awaitBootstrapStep(std::move(shellWork), shellStep, limit);
    StartupTimeline::mark(shellStep);

    // Copied so that the module steps do not read this object; the AppRegistry itself must live
    // until the shell step is over.
    const std::vector<std::shared_ptr<AppModule>> modules = modules_;
    for (const std::shared_ptr<AppModule>& module : modules) {
        // Module and registry are captured as shared pointers: registration that outlives its
        // limit still uses both, the registry through a plain reference.
        std::function<QCoro::Task<void>()> work = [module, registry] { return module->registerServices(*registry); };
        const QString step = QStringLiteral("module:") + module->manifest().id;
        throwIfCancelled(cancellation, step);
        co_await awaitBootstrapStep(std::move(work), step, limit);
        StartupTimeline::mark(step);
    }

    // Catches a cancellation requested during the last module's step, before contributions are
    // built.
    throwIfCancelled(cancellation, QStringLiteral("contributions"));
    registerContributionRegistries(modules, *registry);
    co_return AppRuntime{registry, modules};
}

}  // namespace quillory::app

#include "app_registry.moc"
