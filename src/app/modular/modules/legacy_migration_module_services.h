#pragma once
// The migration feature's rows for the legacy-migration module: on the
// desktop the cloud-file coordinator and then the archive coordinator, both
// over the local database; on a phone also the local migration and its
// probe, over the gateway the source gives. The status client, the
// cloud-backup client, the batch and the direct upgrade are not built yet.

#include "app/modular/modules/legacy_migration_phone_rows.h"

namespace quillory::app {

LegacyMigrationServices legacyMigrationModuleServices(LegacyPhoneGatewaySource phoneGateway = platformLegacyMigrationGateway);

}  // namespace quillory::app
