#pragma once
// An accepted legacy extraction must survive the archive it is kept in: the
// codec writes it and reads back the same payload.

#include "fuzz_promise.h"

#include "features/migration/data/legacy_backup_archive_codec.h"

#include <QDateTime>

namespace quillory::fuzz {

inline void requireArchiveRoundTrip(const migration::LegacySnapshotExtraction& extraction) {
    const migration::LegacyBackupArchiveCodec codec;
    const QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const migration::DecodedLegacyBackup decoded = codec.decode(codec.encode(createdAt, extraction));
    require(decoded.payload == extraction.payload(), "an archived extraction reads back its payload");
    require(decoded.manifest.source() == extraction.source(), "an archived extraction reads back its source");
}

}  // namespace quillory::fuzz
