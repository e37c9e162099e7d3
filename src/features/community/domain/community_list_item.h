#pragma once
// One academy as the server lists it, read leniently: a missing or odd
// field takes its default, never fails the read.

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityListItem {
    QString id;
    QString kind = QStringLiteral("novel_circle");
    // A category code, or empty.
    QString category;
    // "custom" when the server says so (in any letter case), else "default".
    QString coverSource = QStringLiteral("default");
    // "open", "review" or "invite".
    QString joinType = QStringLiteral("invite");
    bool isRecommend = false;
    bool isHot = false;
    qint64 sortOrder = 0;
    QString ownerId;
    QString name;
    QString description;
    std::optional<QString> inviteCode;
    std::optional<QString> avatarUrl;
    std::optional<QString> coverId;
    std::optional<QString> coverUrl;
    // "unverified", "verified", "pending", "rejected" or "needs_more_info".
    QString verificationStatus = QStringLiteral("unverified");
    bool isPublic = false;
    qint64 memberCount = 0;
    qint64 articleCount = 0;
    QDateTime updatedAt;  // the epoch in local time when absent
    bool isMember = false;
    // "owner", "editor", "member" or what the server names; "admin" is "editor".
    std::optional<QString> myRole;

    CommunityListItem();
    static CommunityListItem fromJson(const json::Json& object);

    friend bool operator==(const CommunityListItem&, const CommunityListItem&) = default;
};

}  // namespace quillory::community
