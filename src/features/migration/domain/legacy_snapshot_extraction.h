#pragma once
// The portable form of one device's legacy data: its source, the payload of
// twelve stores and three direct values, and the inventory of counts and
// warnings. What the archive stores and the preflights read.

#include "features/migration/domain/legacy_backup_source.h"

#include <QByteArray>

namespace quillory::migration {

class LegacySnapshotExtraction {
public:
    LegacySnapshotExtraction(LegacyBackupSource source, Json payload, Json inventory, int exportedEntryCount,
                             int warningCount)
        : source_(std::move(source)), payload_(std::move(payload)), inventory_(std::move(inventory)),
          exportedEntryCount_(exportedEntryCount), warningCount_(warningCount) {}

    const LegacyBackupSource& source() const { return source_; }
    const Json& payload() const { return payload_; }
    const Json& inventory() const { return inventory_; }
    int exportedEntryCount() const { return exportedEntryCount_; }
    int warningCount() const { return warningCount_; }

    // Compact JSON as UTF-8: the bytes the archive stores and digests.
    QByteArray encodePayload() const { return json::dumpCompact(payload_); }
    QByteArray encodeInventory() const { return json::dumpCompact(inventory_); }

private:
    LegacyBackupSource source_;
    Json payload_;
    Json inventory_;
    int exportedEntryCount_;
    int warningCount_;
};

}  // namespace quillory::migration
