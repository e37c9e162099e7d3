#pragma once
// What every legacy import plan shares: the target ids that put the same
// legacy record always on the same new id, the order of legacy records, and
// the fingerprint that names a plan.

#include "features/migration/domain/legacy_backup_source.h"

#include <QString>

namespace quillory::migration {

// One record of a payload store as the plans read it: its legacy id and its
// data, read in place in the payload.
struct LegacyPortableRecord {
    QString legacyId;
    const Json* data = nullptr;
};

// "qnlegacy-", the kind, "-" and the first 32 lowercase hexadecimal digits
// of the SHA-256 of product|kind|key. Kinds: "work", "chapter", "idea",
// "character".
QString legacyTargetId(const QString& kind, const LegacyBackupSource& source, const QString& key);

// "sort" of a record's data as the order sees it: a JSON integer within 64
// bits; anything else (2.0, a text, a larger number) counts as 0.
qint64 legacySortValue(const Json& data);
// By "sort" ascending, then by legacy id in UTF-16 code units.
bool legacyRecordLess(const LegacyPortableRecord& left, const LegacyPortableRecord& right);

// Lowercase hexadecimal SHA-256 of the UTF-8 bytes.
QString legacySha256Hex(QByteArrayView bytes);
// The fingerprint of a plan document: the SHA-256 of its compact JSON.
QString legacyFingerprint(const Json& document);

}  // namespace quillory::migration
