#pragma once
// Turns a snapshot envelope (the raw local-storage entries of one device)
// into the portable payload and its inventory. Stateless and deterministic:
// the same envelope always gives the same bytes, and a call may run on the
// thread pool on its own copy of the text.

#include "features/migration/domain/legacy_input_limits.h"
#include "features/migration/domain/legacy_snapshot_extraction.h"

#include <QByteArrayView>

namespace quillory::migration {

class LegacySnapshotExtractor {
public:
    explicit LegacySnapshotExtractor(LegacyInputLimits limits = {}) : limits_(limits) {}

    // Throws LegacySnapshotExtractionException for an unusable envelope and
    // LegacyBackupContractException for a source that breaks the contract.
    LegacySnapshotExtraction extract(LegacyBackupSourcePlatform platform, QByteArrayView envelopeUtf8) const;

private:
    LegacyInputLimits limits_;
};

}  // namespace quillory::migration
