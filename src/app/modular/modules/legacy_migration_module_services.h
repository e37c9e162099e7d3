#pragma once
// The migration feature's rows for the legacy-migration module: on the
// desktop the status client with the account services, then over the local
// database the cloud-file coordinator, the cloud-backup client and the batch
// (both with the account services) and the archive coordinator. The phone
// rows are not built yet.

#include "app/modular/modules/legacy_migration_app_module.h"

namespace quillory::app {

LegacyMigrationServices legacyMigrationModuleServices();

}  // namespace quillory::app
