#pragma once
// The migration feature's rows for the legacy-migration module: on the
// desktop the status client with the account services, then over the local
// database the cloud-file coordinator, the cloud-backup client and the batch
// (both with the account services) and the archive coordinator; on a phone
// also the local migration and its probe, over the gateway the source gives,
// the account auto-upgrade, the direct upgrade's progress store and its
// coordinator.

#include "app/modular/modules/legacy_migration_phone_rows.h"

namespace quillory::app {

LegacyMigrationServices legacyMigrationModuleServices(LegacyPhoneGatewaySource phoneGateway = platformLegacyMigrationGateway);

}  // namespace quillory::app
