/*
 * Puts a bounded ZIP reader behind an index of entry names and turns its errors into
 * EpubReadException texts. Construction opens the archive and adds up the declared sizes, so an
 * oversized file is refused as a whole before any entry is read. Later reads still depend on the
 * ZIP reader's own limits, which apply to the bytes really unpacked.
 */
#include "features/story/data/epub_archive.h"

namespace quillory::story {

// Called from the constructor's initializer list, where zip_ must be built in one expression; a
// separate function gives the error translation a place.
BoundedZipReader EpubArchive::open(QByteArray bytes, const EpubArchiveLimits& limits) {
    try {
        return BoundedZipReader(std::move(bytes), BoundedZipLimits{limits.maxEntries, limits.maxEntryBytes, limits.maxTotalBytes});
    } catch (const BoundedZipError& error) {
        if (error.kind() == BoundedZipError::Kind::tooManyEntries) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: more entries than the limit of %1").arg(limits.maxEntries));
        }
        throw EpubReadException(QStringLiteral("Invalid EPUB: not a readable ZIP archive (error %1)").arg(error.zipError()));
    }
}

EpubArchive::EpubArchive(QByteArray bytes, EpubArchiveLimits limits) : limits_(limits), zip_(open(std::move(bytes), limits)) {
    // The declared sizes refuse an obvious bomb before anything inflates.
    qint64 total = 0;
    for (const BoundedZipEntry& entry : zip_.entries()) {
        if (entry.declaredSize > limits_.maxEntryBytes) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: entry %1 unpacks to %2 bytes, more than the limit of %3")
                                        .arg(entry.name)
                                        .arg(entry.declaredSize)
                                        .arg(limits_.maxEntryBytes));
        }
        total += entry.declaredSize;
        // Tested after each entry, and reaching the limit exactly is allowed: with the default
        // limits eight entries of 64 MB pass, and one more byte is refused.
        if (total > limits_.maxTotalBytes) {
            throw EpubReadException(QStringLiteral("EPUB archive refused: unpacks to more than the limit of %1 bytes")
                                        .arg(limits_.maxTotalBytes));
        }
        // A repeated name is listed once, at its first position, though each of its entries counts
        // towards the total.
        if (!declaredSizes_.contains(entry.name)) {
            names_.append(entry.name);
        }
        declaredSizes_.insert(entry.name, entry.declaredSize);
    }
}

bool EpubArchive::contains(const QString& name) const { return declaredSizes_.contains(name); }

QByteArray EpubArchive::read(const QString& name) {
    try {
        return zip_.read(name);
    } catch (const BoundedZipError& error) {
        switch (error.kind()) {
        case BoundedZipError::Kind::missingEntry:
            throw EpubReadException(QStringLiteral("EPUB entry %1 not found in archive").arg(name));
        case BoundedZipError::Kind::unsupportedEntry:
            throw EpubReadException(QStringLiteral("EPUB entry %1 cannot be opened (error %2)").arg(name).arg(error.zipError()));
        // Still possible after the constructor's checks, because a declared size need not match
        // what the entry unpacks to.
        case BoundedZipError::Kind::overLimit:
            throw EpubReadException(QStringLiteral("EPUB archive refused: entry %1 unpacks beyond the size limits").arg(name));
        default:
            throw EpubReadException(QStringLiteral("EPUB entry %1 is damaged (error %2)").arg(name).arg(error.zipError()));
        }
    }
}

}  // namespace quillory::story
