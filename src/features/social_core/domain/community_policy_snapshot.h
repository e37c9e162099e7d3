#pragma once
// What the current user may do in one academy, as the server answers
// "/community/<id>/policy-snapshot": a short summary of the academy, who is
// asking, twelve permission flags and the academy's submission rules.
// Screens choose their buttons from it; the server enforces the same rights.
// A missing part takes its defaults (a missing permission set grants
// nothing); only a "joinRequestStatus" or "joinMode" that is neither text
// nor null fails the read, with SocialFormatError.

#include "core/json.h"

#include <QString>

#include <optional>

namespace quillory::social {

struct CommunitySummary {
    QString id;
    bool isMember = false;

    static CommunitySummary fromJson(const json::Json& object);
    friend bool operator==(const CommunitySummary&, const CommunitySummary&) = default;
};

struct CommunityActorSnapshot {
    std::optional<QString> userId;
    bool isGlobalAdmin = false;
    bool isElder = false;
    // "owner" marks the academy's owner.
    std::optional<QString> communityRole;

    static CommunityActorSnapshot fromJson(const json::Json& object);
    friend bool operator==(const CommunityActorSnapshot&, const CommunityActorSnapshot&) = default;
};

struct CommunityPermissionSet {
    bool canView = false;
    bool canJoin = false;
    bool canPost = false;
    bool canComment = false;
    bool canSubmitWork = false;
    bool canReviewSubmission = false;
    bool canRecommendWork = false;
    bool canManageMembers = false;
    bool canManageForum = false;
    bool canEditCommunity = false;
    bool canModerate = false;
    bool canViewModerationQueue = false;

    static CommunityPermissionSet fromJson(const json::Json& object);
    friend bool operator==(const CommunityPermissionSet&, const CommunityPermissionSet&) = default;
};

struct CommunityPolicyBundle {
    // The academy's submission rules, kept whole; {} when absent or not an object.
    json::Json submission = json::Json::object();

    static CommunityPolicyBundle fromJson(const json::Json& object);
    friend bool operator==(const CommunityPolicyBundle&, const CommunityPolicyBundle&) = default;
};

struct CommunityPolicySnapshot {
    CommunitySummary community;
    CommunityActorSnapshot actor;
    CommunityPermissionSet permissions;
    CommunityPolicyBundle policies;
    // The screens act on "pending" and "rejected".
    std::optional<QString> joinRequestStatus;

    static CommunityPolicySnapshot fromJson(const json::Json& object);
    friend bool operator==(const CommunityPolicySnapshot&, const CommunityPolicySnapshot&) = default;
};

}  // namespace quillory::social
