/*
 * Packs an extraction into a ZIP of three entries and reads such a ZIP back with every step
 * checked. encode serializes both documents once, counts them with the same checks that decode
 * uses, and records lengths, digests and counts in the manifest. decode goes from the outside in:
 * archive size, entry list, manifest, then the bytes of each document against its descriptor, and
 * only after that their JSON and counts. A failed step throws, so a caller gets either a fully
 * checked result or none.
 */
#include "features/migration/data/legacy_backup_archive_codec.h"

#include "core/bounded_zip_reader.h"
#include "features/migration/data/legacy_portable_documents_check.h"
#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_import_identity.h"

#include <QBuffer>
#include <QSet>
#include <QTimeZone>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>

namespace quillory::migration {
namespace {

[[noreturn]] void failCodec(const char* message) { throw LegacyBackupCodecException(QString::fromUtf8(message)); }

// A short write counts as a failure just as a failed open does, so a truncated entry cannot go
// unnoticed.
void writeEntry(QuaZip& zip, const QString& name, const QByteArray& bytes, const QDateTime& time) {
    // The fastest deflate: most of the bytes are prose that any level
    // shrinks to about half, and the writing of a large book is a wait.
    QuaZipNewInfo info(name);
    info.dateTime = time;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_BEST_SPEED) ||
        file.write(bytes) != bytes.size()) {
        failCodec("Legacy backup could not be written.");
    }
    file.close();
    // close() returns no status, and compressed data may still be flushed during it, so a late
    // error shows only in getZipError().
    if (file.getZipError() != ZIP_OK) {
        failCodec("Legacy backup could not be written.");
    }
}

// A document of the archive as a JSON object: strict UTF-8 (the parser
// refuses malformed sequences), no byte-order mark, bounded nesting.
Json documentObject(const QByteArray& bytes, const char* name, int maxDepth = kLegacyJsonDepthLimit) {
    // Stays empty both for a byte-order mark and for text that does not parse, so the two end in
    // the same message as a value that is not an object.
    std::optional<Json> value;
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        value = parseLegacyJson(QByteArrayView(bytes), maxDepth);
    }
    if (!value || !value->is_object()) {
        throw LegacyBackupCodecException(QStringLiteral("Legacy backup ") + QLatin1String(name) +
                                         QStringLiteral(" is not a valid UTF-8 JSON object."));
    }
    return std::move(*value);
}

// maxBytes is the limit for this one document, which may be tighter than the per-entry limit the
// reader was opened with. Going over it is reported apart from a damaged archive.
QByteArray readEntry(BoundedZipReader& zip, const QString& name, qint64 maxBytes) {
    try {
        return zip.read(name, maxBytes);
    } catch (const BoundedZipError& error) {
        if (error.kind() == BoundedZipError::Kind::overLimit) {
            failCodec("Legacy backup exceeds the size limits.");
        }
        failCodec("Legacy backup is not a readable ZIP archive.");
    }
}

void verifyEntry(const QByteArray& bytes, const LegacyBackupFileDescriptor& descriptor) {
    // The length is compared first, so an entry of the wrong size is refused without being hashed.
    if (bytes.size() != descriptor.byteLength() || legacySha256Hex(bytes) != descriptor.sha256()) {
        throw LegacyBackupCodecException(QStringLiteral("Legacy backup entry failed integrity validation: ") +
                                         descriptor.path());
    }
}

BoundedZipReader openArchive(const QByteArray& archive, const LegacyInputLimits& limits) {
    // The reader takes a single per-entry limit for all names, so it has to be the largest of the
    // three; readEntry applies the exact one later. With limits of 1, 50 and 5 MB, an entry may
    // have up to 50 MB here and all of them together 56 MB.
    const qint64 largestEntry = std::max({limits.maxManifestBytes, limits.maxPayloadBytes, limits.maxInventoryBytes});
    try {
        return BoundedZipReader(archive, BoundedZipLimits{limits.maxArchiveEntries, largestEntry,
                                                          limits.maxManifestBytes + limits.maxPayloadBytes +
                                                              limits.maxInventoryBytes});
    } catch (const BoundedZipError& error) {
        // Too many entries is a wrong layout and not a damaged file, so it gets the same message
        // as the name comparison in decode.
        if (error.kind() == BoundedZipError::Kind::tooManyEntries) {
            failCodec("Legacy backup entries do not match the version-1 layout.");
        }
        failCodec("Legacy backup is not a readable ZIP archive.");
    }
}

}  // namespace

QByteArray LegacyBackupArchiveCodec::encode(const QDateTime& createdAtUtc, const LegacySnapshotExtraction& extraction) const {
    if (!isUtcDateTime(createdAtUtc)) {
        failCodec("Legacy backup creation time must be UTC.");
    }
    // Hashed and zipped from the same bytes: they are encoded once.
    const QByteArray payload = extraction.encodePayload();
    const QByteArray inventory = extraction.encodeInventory();
    // Running decode's checks before anything is written keeps encode from producing an archive
    // whose documents decode would refuse. The payload's count is an input to the inventory check,
    // which fixes the order.
    const qint64 payloadCount = checkLegacyPayload(extraction.payload(), extraction.source());
    const qint64 warningCount = checkLegacyInventory(extraction.inventory(), payloadCount);
    if (payloadCount != extraction.exportedEntryCount() || warningCount != extraction.warningCount()) {
        failCodec("Legacy extraction counts do not match its portable documents.");
    }
    // Lengths and digests are those of the uncompressed bytes, because verifyEntry compares them
    // with what comes out of the ZIP.
    const LegacyBackupManifest manifest = LegacyBackupManifest::v1(
        LegacyIsoTime::fromUtc(createdAtUtc), extraction.source(),
        LegacyBackupFileDescriptor(LegacyBackupManifest::kPayloadPath, payload.size(), legacySha256Hex(payload), payloadCount),
        LegacyBackupFileDescriptor(LegacyBackupManifest::kInventoryPath, inventory.size(), legacySha256Hex(inventory),
                                   warningCount));

    QByteArray archive;
    {
        // The buffer writes into archive through a pointer. The inner scope ends the ZIP object
        // first and the buffer second, both before archive is returned.
        QBuffer buffer(&archive);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            failCodec("Legacy backup could not be written.");
        }
        // Entry times from the manifest keep the archive the same for the same input.
        const QDateTime entryTime = createdAtUtc.toTimeZone(QTimeZone::utc());
        writeEntry(zip, LegacyBackupManifest::kManifestPath, json::dumpCompact(manifest.toJson()), entryTime);
        writeEntry(zip, LegacyBackupManifest::kPayloadPath, payload, entryTime);
        writeEntry(zip, LegacyBackupManifest::kInventoryPath, inventory, entryTime);
        // Closing writes the ZIP's central directory, without which the entries could not be
        // listed, so its error state is checked as well.
        zip.close();
        if (zip.getZipError() != ZIP_OK) {
            failCodec("Legacy backup could not be written.");
        }
    }
    return archive;
}

DecodedLegacyBackup LegacyBackupArchiveCodec::decode(const QByteArray& archive) const {
    if (archive.size() > limits_.maxArchiveBytes) {
        failCodec("Legacy backup exceeds the size limits.");
    }
    BoundedZipReader zip = openArchive(archive, limits_);
    QSet<QString> names;
    for (const BoundedZipEntry& entry : zip.entries()) {
        // The set alone would hide a repeated name: manifest, payload, payload and inventory would
        // collapse to three names and pass the comparison below.
        if (!entry.regularFile() || names.contains(entry.name)) {
            failCodec("Legacy backup contains a directory or duplicate entry.");
        }
        if (!entry.supportedMethod()) {
            failCodec("Legacy backup is not a readable ZIP archive.");
        }
        names.insert(entry.name);
    }
    // Set equality refuses a missing entry and an extra one alike, while the order of the entries
    // in the archive does not matter.
    if (names != QSet<QString>{LegacyBackupManifest::kManifestPath, LegacyBackupManifest::kPayloadPath,
                               LegacyBackupManifest::kInventoryPath}) {
        failCodec("Legacy backup entries do not match the version-1 layout.");
    }
    const Json manifestJson =
        documentObject(readEntry(zip, LegacyBackupManifest::kManifestPath, limits_.maxManifestBytes), "manifest");
    // The manifest checks itself while it is built, so from here on its two paths are known to be
    // the fixed ones and its digests to have the right form.
    LegacyBackupManifest manifest = LegacyBackupManifest::fromJson(manifestJson);

    const QByteArray payloadBytes = readEntry(zip, manifest.payload().path(), limits_.maxPayloadBytes);
    // Each document is verified before it is parsed, so the JSON parser only gets bytes that match
    // the manifest.
    verifyEntry(payloadBytes, manifest.payload());
    const QByteArray inventoryBytes = readEntry(zip, manifest.inventory().path(), limits_.maxInventoryBytes);
    verifyEntry(inventoryBytes, manifest.inventory());

    // The payload may nest deeper than the manifest and the inventory, by
    // kLegacyPayloadFramingDepth levels.
    Json payload = documentObject(payloadBytes, "payload", kLegacyJsonDepthLimit + kLegacyPayloadFramingDepth);
    const Json inventory = documentObject(inventoryBytes, "inventory");
    const qint64 payloadCount = checkLegacyPayload(payload, manifest.source());
    const qint64 warningCount = checkLegacyInventory(inventory, payloadCount);
    // A matching digest does not show that the stated counts are right, so they are compared with
    // what was actually counted.
    if (payloadCount != manifest.payload().entryCount() || warningCount != manifest.inventory().entryCount()) {
        failCodec("Legacy backup logical entry counts do not match the manifest.");
    }
    // The inventory was needed only for the checks and is not part of the result.
    return DecodedLegacyBackup{std::move(manifest), std::move(payload)};
}

}  // namespace quillory::migration
