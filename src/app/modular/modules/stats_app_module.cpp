#include "app/modular/modules/stats_app_module.h"

namespace quillory::app {

StatsAppModule::StatsAppModule()
    : DeclaredAppModule(AppManifest{QStringLiteral("stats"), QStringLiteral("统计"), QStringLiteral("/stats"),
                                    QStringLiteral("Writing and reading statistics.")},
                        2, {{QStringLiteral("stats-home"), QStringLiteral("/stats")}}) {}

}  // namespace quillory::app
