#pragma once
// One member of one academy, read leniently.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityMemberItem {
    QString id;
    QString communityId;
    QString userId;
    // "owner", "editor" or "member" ("admin" read as "editor").
    QString role = QStringLiteral("member");
    QDateTime joinedAt;  // the epoch in local time when absent
    // The nested user's nickname, else the member's user id.
    QString nickname;
    std::optional<QString> avatarUrl;
    // The user's standing on the platform.
    std::optional<QString> userRole;
    // "active", "muted" or "pending".
    QString status = QStringLiteral("active");
    std::optional<QDateTime> muteEndAt;
    qint64 workCount = 0;
    qint64 followerCount = 0;
    bool isFollowed = false;

    CommunityMemberItem();
    static CommunityMemberItem fromJson(const json::Json& object);
    CommunityMemberItem copyWith(bool followed) const;

    friend bool operator==(const CommunityMemberItem&, const CommunityMemberItem&) = default;
};

}  // namespace quillory::community
