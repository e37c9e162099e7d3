#include "app/modular/modules/legacy_migration_app_module.h"

namespace quillory::app {

LegacyMigrationAppModule::LegacyMigrationAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("legacy-migration"), QStringLiteral("Legacy migration"), QStringLiteral("/settings/migration/legacy-center"),
                      QStringLiteral("Import of data from the legacy version.")},
          4,
          {
         {QStringLiteral("legacy-direct-upgrade"), QStringLiteral("/migration/legacy/direct-upgrade")},
         {QStringLiteral("legacy-migration-center"), QStringLiteral("/settings/migration/legacy-center")},
         {QStringLiteral("legacy-migration"), QStringLiteral("/settings/migration/legacy-local")},
         {QStringLiteral("legacy-cloud-backup-recovery"), QStringLiteral("/settings/migration/legacy-cloud-backups")},
         {QStringLiteral("legacy-cloud-file-migration"), QStringLiteral("/settings/migration/legacy-cloud-file")},
         {QStringLiteral("legacy-archive-file-migration"), QStringLiteral("/settings/migration/legacy-archive-file")}
          }) {}

}  // namespace quillory::app
