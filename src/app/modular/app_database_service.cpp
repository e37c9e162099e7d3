#include "app/modular/app_database_service.h"

#include "app/diagnostics/app_diagnostics.h"
#include "app/modular/app_service_registry.h"
#include "app/shell/shell_services.h"
#include "data/database/app_database.h"
#include "data/database/open_app_database.h"

namespace quillory::app {

QCoro::Task<std::shared_ptr<database::AppDatabase>> resolveAppDatabase(AppServiceRegistry& registry) {
    if (registry.contains<database::AppDatabase>()) {
        std::shared_ptr<database::AppDatabase> registered = registry.get<database::AppDatabase>();
        co_return registered;
    }
    const QString assetFolder = registry.get<AppAssetFolder>()->path;
    QCoro::Task<std::unique_ptr<database::AppDatabase>> opening = database::openAppDatabase(assetFolder);
    std::shared_ptr<database::AppDatabase> db = co_await opening;
    // Registered at once, so a later failure of the opening step still closes it.
    registry.registerSingleton<database::AppDatabase>(db, [](database::AppDatabase& opened) -> QCoro::Task<void> {
        opened.close();
        const QString report = opened.closeReport();
        if (!report.isEmpty()) {
            AppDiagnostics::log(QStringLiteral("[database] ") + report);
        }
        co_return;
    });
    co_return db;
}

}  // namespace quillory::app
