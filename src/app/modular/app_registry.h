#pragma once
// The ordered feature modules and the bootstrap that turns them into a running
// application: a filled service registry, the gathered contributions and the
// modules' routes.

#include "app/modular/app_module.h"
#include "app/shell/shell_services.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillory::app {

class AppServiceRegistry;

struct AppRuntime {
    std::shared_ptr<AppServiceRegistry> registry;
    std::vector<std::shared_ptr<AppModule>> modules;

    QCoro::Task<void> dispose();
};

// Runs work with a time limit under a step name. A time-out fails with
// "Bootstrap timeout at <step>: <reason>", any other failure with
// "Bootstrap failed at <step>: <error>". Work that ran out of time is not
// cancelled; it must keep alive what it uses.
QCoro::Task<void> awaitBootstrapStep(std::function<QCoro::Task<void>()> work, const QString& stepName,
                                     std::chrono::milliseconds limit);

// Asked by the owner of a bootstrap that goes away before it ends: the steps
// not begun yet do not run.
struct AppBootstrapCancellation {
    bool requested = false;
};

struct AppBootstrapOptions {
    std::chrono::milliseconds stepLimit{15000};
    // The registry the services go into; a new one when null. Its owner
    // disposes what an abandoned bootstrap already made.
    std::shared_ptr<AppServiceRegistry> registry;
    // Checked before every step; a cancelled bootstrap fails with
    // "Bootstrap cancelled before <step>".
    std::shared_ptr<const AppBootstrapCancellation> cancellation;
    // What the shell services are made from (ShellEnvironment::forHost in the product).
    ShellEnvironment shell;
    // Registers the shell services; registerShellServices over shell when empty.
    std::function<QCoro::Task<void>(std::shared_ptr<AppServiceRegistry>)> shellServices;
};

class AppRegistry {
public:
    using ShellServicesStep = std::function<QCoro::Task<void>(std::shared_ptr<AppServiceRegistry>)>;

    AppRegistry(std::vector<std::shared_ptr<AppModule>> modules, QString homeModuleId);

    const std::vector<std::shared_ptr<AppModule>>& modules() const { return modules_; }
    const QString& homeModuleId() const { return homeModuleId_; }
    // Fails with "Home module not found: <id>".
    AppModule& homeModule() const;

    QCoro::Task<AppRuntime> bootstrap(AppBootstrapOptions options = {}) const;

private:
    std::vector<std::shared_ptr<AppModule>> modules_;
    QString homeModuleId_;
};

}  // namespace quillory::app
