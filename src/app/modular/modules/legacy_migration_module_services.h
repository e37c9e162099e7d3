#pragma once
// The migration feature's rows for the legacy-migration module: on the
// desktop the cloud-file coordinator and then the archive coordinator, both
// over the local database. The status client, the cloud-backup client, the
// batch and the phone rows are not built yet.

#include "app/modular/modules/legacy_migration_app_module.h"

namespace quillory::app {

LegacyMigrationServices legacyMigrationModuleServices();

}  // namespace quillory::app
