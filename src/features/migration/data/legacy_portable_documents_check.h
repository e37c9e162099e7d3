#pragma once
// The checks an archive's payload and inventory must pass, on writing and
// on reading: the shape of the stores, only the kept settings, no identity
// secret left in the account records, and counts that agree.

#include "features/migration/domain/legacy_backup_source.h"

namespace quillory::migration {

// The payload's logical entry count: records of all stores plus direct
// values. Throws LegacyBackupCodecException or LegacyBackupContractException.
qint64 checkLegacyPayload(const Json& payload, const LegacyBackupSource& expectedSource);
// The inventory's warning count. Throws LegacyBackupCodecException.
qint64 checkLegacyInventory(const Json& inventory, qint64 payloadEntryCount);

}  // namespace quillory::migration
