#pragma once
// The academies as the screens ask for them: detail, policy snapshot,
// search, membership, member management, cover and author follow. Writes
// check sign-in first with a label naming the action; every failure of the
// social client reaches the caller unchanged.
//
//     const CommunityListItem academy = co_await repository->getCommunity(id);
//     co_await repository->joinCommunity(id, std::nullopt, inviterCode);

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/social_core/domain/community_policy_snapshot.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quillory::community {

class CommunityRepository {
public:
    virtual ~CommunityRepository() = default;

    // CommunityStateError "Missing community item." without an "item" object.
    virtual QCoro::Task<CommunityListItem> getCommunity(QString communityId) = 0;
    virtual QCoro::Task<social::CommunityPolicySnapshot> getCommunityPolicySnapshot(QString communityId) = 0;
    // The first 20 public academies matching; a blank query lists them all.
    virtual QCoro::Task<QList<CommunityListItem>> searchCommunities(QString query) = 0;
    // inviterCode is sent trimmed in capitals, and only when not blank.
    virtual QCoro::Task<void> joinCommunity(QString communityId, std::optional<QString> inviteCode = std::nullopt,
                                            std::optional<QString> inviterCode = std::nullopt) = 0;
    virtual QCoro::Task<void> leaveCommunity(QString communityId) = 0;
    // The first page only; "Missing community members." without "items".
    virtual QCoro::Task<QList<CommunityMemberItem>> listMembers(QString communityId, int pageSize = 50) = 0;
    // role: "owner", "editor" or "member", sent unchanged.
    virtual QCoro::Task<CommunityMemberItem> setMemberRole(QString communityId, QString userId, QString role) = 0;
    // Until that end (UTC written with "Z", local time without); none lifts the mute.
    virtual QCoro::Task<void> muteMember(QString communityId, QString userId, std::optional<QDateTime> until) = 0;
    virtual QCoro::Task<void> removeMember(QString communityId, QString userId) = 0;
    virtual QCoro::Task<void> transferPrimaryOwner(QString communityId, QString userId) = 0;
    // coverSource: "custom" or "default".
    virtual QCoro::Task<CommunityListItem> updateCommunityCover(QString communityId, std::optional<QString> coverId,
                                                                QString coverSource,
                                                                std::optional<QString> coverUrl) = 0;
    // A blank id does nothing.
    virtual QCoro::Task<void> followAuthor(QString authorUserId) = 0;
};

}  // namespace quillory::community
