#pragma once
// An author's public profile as the store answers it (the "item" of the
// author profile request), with at most the author's first works.

#include "core/json.h"
#include "features/online_store/domain/online_store_author_records.h"
#include "features/online_store/domain/online_store_work_item.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::online_store {

struct OnlineStoreAuthorProfile {
    QString authorId;
    QString authorName = QStringLiteral("Community author");
    std::optional<QString> authorAvatar;
    std::optional<QString> bio;
    std::optional<QString> shortId;
    // The store's repository replaces it with its numeric id lookup when that answers.
    std::optional<QString> quilloryNumericId;
    std::optional<QString> coverUrl;
    qint64 followerCount = 0;
    qint64 followingCount = 0;
    qint64 workCount = 0;
    qint64 totalViewCount = 0;
    qint64 totalFavoriteCount = 0;
    bool isFollowed = false;
    std::vector<OnlineStoreAuthorCommunity> communities;
    std::vector<OnlineStoreAuthorRole> communityRoles;
    std::vector<OnlineStoreWorkItem> works;

    // Throws OnlineStoreFormatError when a work's "rating" is not a number.
    static OnlineStoreAuthorProfile fromJson(const json::Json& object);

    // Only these four change; nothing given keeps the value.
    OnlineStoreAuthorProfile copyWith(
        std::optional<QString> coverUrl, std::optional<QString> quilloryNumericId = std::nullopt,
        std::optional<bool> isFollowed = std::nullopt,
        std::optional<std::vector<OnlineStoreWorkItem>> works = std::nullopt) const;

    // "owner" as soon as one role is; else "editor" when one is, else
    // "member" when one is; other roles (compared case-sensitively, trimmed)
    // are passed over; nothing when none matched.
    std::optional<QString> strongestCommunityRole() const;

    friend bool operator==(const OnlineStoreAuthorProfile&, const OnlineStoreAuthorProfile&) = default;
};

}  // namespace quillory::online_store
