#pragma once
// Writes and reads legacy backup archives (".qnlegacy"): a ZIP of the
// manifest, the portable payload and the inventory. Reading is strict and
// bounded: the layout, the manifest, lengths, digests, the payload's shape
// and the counts must all agree. Stateless and deterministic.

#include "features/migration/data/legacy_backup_manifest.h"
#include "features/migration/domain/legacy_input_limits.h"
#include "features/migration/domain/legacy_snapshot_extraction.h"

#include <QByteArray>
#include <QDateTime>

namespace quillory::migration {

class LegacyBackupArchiveCodec {
public:
    explicit LegacyBackupArchiveCodec(LegacyInputLimits limits = {}) : limits_(limits) {}

    // Throws LegacyBackupCodecException or LegacyBackupContractException.
    QByteArray encode(const QDateTime& createdAtUtc, const LegacySnapshotExtraction& extraction) const;
    // Throws LegacyBackupCodecException or LegacyBackupContractException;
    // nothing is returned in part.
    DecodedLegacyBackup decode(const QByteArray& archive) const;

private:
    LegacyInputLimits limits_;
};

}  // namespace quillory::migration
