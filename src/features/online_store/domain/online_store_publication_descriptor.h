#pragma once
// What the store says about the current publication package of a store item
// (its descriptor endpoint), and the cache's meta record of it: the same
// object with "storageKey" and "updatedAt" beside, which the reader passes
// over. Texts are taken as they stand; a member of another JSON type than
// its field's makes the reading fail with OnlineStoreFormatError.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::online_store {

// What the store tells a reader of the work and revision beside the package.
struct OnlineStorePublicationReadMeta {
    QString workId;
    QString appId = QStringLiteral("nouvra");
    QString kind = QStringLiteral("novel");
    QString title;
    QString summary;
    std::optional<QString> coverUrl;
    std::optional<QString> ownerId;
    std::optional<QString> ownerName;
    std::optional<QString> ownerAvatar;
    std::optional<QString> communityId;
    std::optional<QString> communityName;
    qint64 favoriteCount = 0;
    // Only the JSON literal true counts.
    bool isCollected = false;
    bool isAuthorFollowed = false;
    qint64 revisionNo = 0;

    static OnlineStorePublicationReadMeta fromJson(const json::Json& object);
    // Every member in the meta record's order, absent texts as null.
    json::Json toJson() const;
    friend bool operator==(const OnlineStorePublicationReadMeta&,
                           const OnlineStorePublicationReadMeta&) = default;
};

struct OnlineStorePublicationPackageDescriptor {
    QString storeItemId;
    QString revisionId;
    QString format;
    QString sha256;
    QString contentHash;
    qint64 sizeBytes = 0;
    QString downloadPath;
    std::optional<OnlineStorePublicationReadMeta> readMeta;

    static OnlineStorePublicationPackageDescriptor fromJson(const json::Json& object);

    // Both ids given, the format "json.gz", both digests 64 lower-case hex
    // digits, a size above 0, and the download path "/social/store/<the
    // percent-encoded store item id>/package".
    bool isValid() const;

    friend bool operator==(const OnlineStorePublicationPackageDescriptor&,
                           const OnlineStorePublicationPackageDescriptor&) = default;
};

// The path a store item's package is downloaded from; the id is encoded as one URI
// component (letters, digits and - _ . ! ~ * ' ( ) kept).
QString publicationPackagePath(const QString& storeItemId);

}  // namespace quillory::online_store
