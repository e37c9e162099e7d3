/*
 * Hands back the registered database when there is one. Otherwise it opens one in the folder taken
 * from AppAssetFolder, which therefore has to be registered first. The opening step calls back
 * with the new instance, and that callback, not this function's end, puts it in the registry
 * together with its closing routine.
 */
#include "app/modular/app_database_service.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/modular/app_service_registry.h"
#include "app/shell/shell_services.h"
#include "data/database/app_database.h"
#include "data/database/open_app_database.h"

namespace quillory::app {
namespace {

// The report is read after close() and logged only when it has text.
QCoro::Task<void> closeAndLogDatabase(database::AppDatabase& opened) {
    opened.close();
    const QString report = opened.closeReport();
    if (!report.isEmpty()) {
        AppDiagnostics::log(QStringLiteral("[database] ") + report);
    }
    co_return;
}

}  // namespace

QCoro::Task<std::shared_ptr<database::AppDatabase>> resolveAppDatabase(AppServiceRegistry& registry) {
    if (registry.contains<database::AppDatabase>()) {
        std::shared_ptr<database::AppDatabase> registered = registry.get<database::AppDatabase>();
        co_return registered;
    }
    const QString assetFolder = registry.get<AppAssetFolder>()->path;
    // Registered before its first statement, so that a dispose during the
    // opening, or a later failure of the opening step, still closes it.
    database::AppDatabaseMade made = [&registry](const std::shared_ptr<database::AppDatabase>& opened) {
        // The registry is captured by reference, so it must outlive the whole opening.
        registry.registerSingleton<database::AppDatabase>(opened, &closeAndLogDatabase);
    };
    QCoro::Task<std::shared_ptr<database::AppDatabase>> opening =
        database::openAppDatabase(assetFolder, QString(), std::move(made));
    std::shared_ptr<database::AppDatabase> db = co_await opening;
    co_return db;
}

}  // namespace quillory::app
