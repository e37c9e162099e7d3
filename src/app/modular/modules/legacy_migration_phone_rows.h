#pragma once
// The legacy-migration module's phone rows: the local migration coordinator
// over the database and the platform's gateway, then the gateway and the
// launch probe; with the session controller the account auto-upgrade
// (started at once where the local migration already completed) and the
// direct upgrade's progress store and its coordinator; last the probe,
// started without waiting.

#include "app/modular/modules/legacy_migration_app_module.h"

#include <memory>

namespace quillory::migration {
class LegacyIdentityEvidenceGateway;
}

namespace quillory::app {

// The gateway to the legacy app on the running phone; throws when the
// platform offers none.
using LegacyPhoneGatewaySource =
    std::function<std::shared_ptr<migration::LegacyIdentityEvidenceGateway>(const PlatformProfile&)>;

// iOS reads the shared container; Android needs the native channel, which
// this build does not have, so it throws.
std::shared_ptr<migration::LegacyIdentityEvidenceGateway> platformLegacyMigrationGateway(
    const PlatformProfile& profile);

LegacyMigrationServices::Rows legacyPhoneRows(LegacyPhoneGatewaySource gateway);

}  // namespace quillory::app
