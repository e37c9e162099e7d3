#pragma once
// Turns a legacy cloud document (one work with its topics, actors and lines)
// into the same portable form as a local snapshot, with only the four work
// stores filled. Strict about identifiers; removes sign-in secrets.
// Stateless and deterministic.

#include "features/migration/domain/legacy_input_limits.h"
#include "features/migration/domain/legacy_snapshot_extraction.h"

#include <QByteArrayView>

namespace quillory::migration {

class LegacyQdocCloudFileDecoder {
public:
    explicit LegacyQdocCloudFileDecoder(LegacyInputLimits limits = {}) : limits_(limits) {}

    // Throws LegacyQdocCloudFileException with the code of the first problem met.
    LegacySnapshotExtraction decode(QByteArrayView documentUtf8) const;

private:
    LegacyInputLimits limits_;
};

}  // namespace quillory::migration
