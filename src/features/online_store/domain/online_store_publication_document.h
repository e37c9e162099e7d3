#pragma once
// A publication package checked against its descriptor before anything reads
// it, and the read surface built from it. The package's own rules (the
// canonical text, its hash, the bounded inflate and the word count) are the
// submission side's, so the writer and this reader cannot drift.
//
// verifyPublicationPackage fails with a StateError whose message is the code:
// "publication_package_checksum_invalid" (an invalid descriptor, a size over
// 16 MiB or other than the descriptor's, another SHA-256),
// "publication_package_size_invalid" (under 4 bytes, a trailer declaring or
// an inflate reaching past 64 MiB), "publication_package_gzip_invalid",
// "publication_package_invalid" (not JSON, an unknown top-level member, a
// version other than 1, another revision or content hash, no units or more
// than 4,000, a missing work id, title or summary, a work id other than the
// read metadata's),
// "publication_package_hash_invalid" (the recomputed hash differs) and
// "publication_package_unit_invalid" (the first unit with an unknown member,
// a repeated id, an order other than its position, a text that is not one, or
// a word count other than its body's).

#include "features/online_store/domain/online_store_publication_descriptor.h"
#include "features/online_store/domain/online_store_read_surface.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace quillory::online_store {

struct OnlineStorePublicationUnit {
    QString id;
    QString kind;
    // 1 for the first unit.
    qint64 order = 0;
    QString title;
    QString format;
    QString body;
    qint64 wordCount = 0;

    friend bool operator==(const OnlineStorePublicationUnit&, const OnlineStorePublicationUnit&) = default;
};

struct OnlineStorePublicationDocument {
    QString workId;
    // The descriptor's, which the package was checked to carry.
    QString revisionId;
    QString title;
    QString summary;
    std::vector<OnlineStorePublicationUnit> units;

    friend bool operator==(const OnlineStorePublicationDocument&,
                           const OnlineStorePublicationDocument&) = default;
};

OnlineStorePublicationDocument verifyPublicationPackage(
    QByteArrayView bytes, const OnlineStorePublicationPackageDescriptor& descriptor);

// The reader's surface of a verified package: the work from the document and
// the read metadata (no counts but the favourites), the units with their
// body and word count; fromPackage set.
OnlineStoreReadSurface readSurfaceFromPackage(const OnlineStorePublicationDocument& document,
                                              const OnlineStorePublicationReadMeta& meta);

// SHA-256 hex of the trimmed account id, a colon and the store item id: one
// account's entries of one store item.
QString publicationCacheKey(const QString& accountId, const QString& storeItemId);
// The cache key, "_" and the package's SHA-256: the name of its file.
QString publicationStorageKey(const QString& cacheKey, const QString& sha256);

}  // namespace quillory::online_store
