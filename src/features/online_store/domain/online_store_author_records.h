#pragma once
// The small records of authors and follows that the store answers with.
// Keys the server sends beside these are not used.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::online_store {

// One user of an author's following or follower list.
struct FollowUserItem {
    QString userId;
    QString nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> shortId;
    std::optional<QString> bio;
    qint64 workCount = 0;
    qint64 followerCount = 0;
    // Absent when missing or not ISO 8601 text.
    std::optional<QDateTime> followedAt;

    static FollowUserItem fromJson(const json::Json& object);
    friend bool operator==(const FollowUserItem&, const FollowUserItem&) = default;
};

// An author the signed-in user follows.
struct FollowedAuthorItem {
    QString authorId;

    static FollowedAuthorItem fromJson(const json::Json& object);
    friend bool operator==(const FollowedAuthorItem&, const FollowedAuthorItem&) = default;
};

// The author's role in one academy.
struct OnlineStoreAuthorRole {
    QString role = QStringLiteral("member");

    static OnlineStoreAuthorRole fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreAuthorRole&, const OnlineStoreAuthorRole&) = default;
};

// One academy of the author's: the profile counts them and keeps nothing of each.
struct OnlineStoreAuthorCommunity {
    static OnlineStoreAuthorCommunity fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreAuthorCommunity&, const OnlineStoreAuthorCommunity&) = default;
};

// The user found by a numeric user id.
struct OnlineStoreNumericAuthorMatch {
    QString userId;
    QString numericId;
    QString nickname;

    static OnlineStoreNumericAuthorMatch fromJson(const json::Json& object);
    friend bool operator==(const OnlineStoreNumericAuthorMatch&,
                           const OnlineStoreNumericAuthorMatch&) = default;
};

}  // namespace quillory::online_store
