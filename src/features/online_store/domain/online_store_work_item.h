#pragma once
// One published work as the store lists it. fromJson reads the server's item
// (its "work", "viewer" and "commerce" objects; without "commerce" the
// commerce fields come from the item itself); toJson and fromPersistedJson
// are the flat form the reading history keeps, which leaves out
// serialStatus, rating and readerCount. The commerce fields are carried as
// data: nothing behaves differently because of them.

#include "core/json.h"
#include "features/online_store/domain/online_store_genre.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::online_store {

struct OnlineStoreWorkItem {
    // The store item's id; empty, never absent.
    QString id;
    // The author's own work id.
    QString workId;
    std::optional<QString> revisionId;
    // The store item's id, absent without one: what addresses the item on the server.
    std::optional<QString> storeItemId;
    QString appId = QStringLiteral("nouvra");
    QString remoteWorkKind = QStringLiteral("novel");
    QString title = QStringLiteral("Untitled work");
    QString authorId = QStringLiteral("unknown-author");
    QString authorName = QStringLiteral("Community author");
    std::optional<QString> authorAvatar;
    QString summary = QStringLiteral("This work is from the community online store.");
    OnlineStoreGenre genre = OnlineStoreGenre::longNovel;
    QString category;
    QString communityId;
    QString communityName;
    std::optional<QString> coverUrl;
    qint64 viewCount = 0;
    qint64 favoriteCount = 0;
    QString serialStatus = QStringLiteral("ongoing");
    double rating = 0;
    qint64 readerCount = 0;
    QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(0);
    qint64 sortOrder = 0;
    // "listed" or "delisted".
    QString status = QStringLiteral("listed");
    bool isDailyPick = false;
    bool isPinned = false;
    bool isCollected = false;
    bool isAuthorFollowed = false;
    QString licenseType = QStringLiteral("none");
    // Never empty: ["none"] when nothing else is given.
    QStringList licenseScopes = {QStringLiteral("none")};
    QString pricingStrategy = QStringLiteral("none");
    QString saleStatus = QStringLiteral("unavailable");

    // Throws OnlineStoreFormatError for a "rating" that is not a number.
    static OnlineStoreWorkItem fromJson(const json::Json& item);
    static OnlineStoreWorkItem fromPersistedJson(const json::Json& object);
    json::Json toJson() const;
    OnlineStoreWorkItem copyWith(std::optional<bool> isAuthorFollowed,
                                 std::optional<bool> isCollected = std::nullopt,
                                 std::optional<qint64> viewCount = std::nullopt) const;

    friend bool operator==(const OnlineStoreWorkItem&, const OnlineStoreWorkItem&) = default;
};

// The store item's id when it has one, else its id: what de-duplicates works.
QString storeIdentity(const OnlineStoreWorkItem& item);

}  // namespace quillory::online_store
