/*
 * Derives stable ids, a fixed record order and plan fingerprints, with all hashing going through
 * legacySha256Hex.
 */
#include "features/migration/domain/legacy_import_identity.h"

#include "core/sha256_digest.h"

namespace quillory::migration {

// Only the product of the source enters the hash, so the same kind and key give the same id
// whatever the platform or app version.
QString legacyTargetId(const QString& kind, const LegacyBackupSource& source, const QString& key) {
    const QString material = source.product() + QLatin1Char('|') + kind + QLatin1Char('|') + key;
    return QStringLiteral("qnlegacy-") + kind + QLatin1Char('-') +
           legacySha256Hex(QByteArrayView(json::toUtf8(material))).left(32);
}

qint64 legacySortValue(const Json& data) {
    const auto sort = data.is_object() ? data.find("sort") : data.end();
    if (sort == data.end() || !sort->is_number_integer()) {
        return 0;
    }
    // The range is tested on the unsigned value, since converting first could turn a huge number
    // negative and sort it to the front.
    if (sort->is_number_unsigned()) {
        const std::uint64_t value = sort->get<std::uint64_t>();
        return value > std::uint64_t(INT64_MAX) ? 0 : qint64(value);
    }
    return sort->get<std::int64_t>();
}

// The id breaks ties, so records with equal sort values still have a fixed order. Both data
// pointers must be set, as they are dereferenced unchecked.
bool legacyRecordLess(const LegacyPortableRecord& left, const LegacyPortableRecord& right) {
    const qint64 leftSort = legacySortValue(*left.data);
    const qint64 rightSort = legacySortValue(*right.data);
    if (leftSort != rightSort) {
        return leftSort < rightSort;
    }
    return left.legacyId < right.legacyId;
}

QString legacySha256Hex(QByteArrayView bytes) {
    Sha256Digest digest;
    digest.addData(bytes);
    return digest.resultHex();
}

QString legacyFingerprint(const Json& document) { return legacySha256Hex(json::dumpCompact(document)); }

}  // namespace quillory::migration
