#pragma once
// The academies as the screens ask for them: detail, policy snapshot,
// search, the home's lists and totals, invite codes, membership, member
// management, cover and author follow; and their management: create, edit
// and dissolve, verification and its review, join requests and the public
// listing. Writes
// check sign-in first with a label naming the action; every failure of the
// social client reaches the caller unchanged.
//
//     const CommunityListItem academy = co_await repository->getCommunity(id);
//     co_await repository->joinCommunity(id, std::nullopt, inviterCode);

#include "features/community/domain/community_alliance_mode.h"
#include "features/community/domain/community_home_feed.h"
#include "features/community/domain/community_join_request.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/domain/community_public_overview.h"
#include "features/community/domain/community_upsert_draft.h"
#include "features/community/domain/community_verification_request.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "features/social_core/domain/social_paged_response.h"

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

    // The signed-in user's academies, the first pageSize of them (total is
    // how many there are). Signed out: an empty page of size 10, nothing sent.
    // "Missing community items." without an "items" array.
    virtual QCoro::Task<social::SocialPagedResponse<CommunityListItem>> listMineCommunities(int pageSize) = 0;
    // One page (from 1) of the public academies in the mode's order.
    virtual QCoro::Task<social::SocialPagedResponse<CommunityListItem>> listPublicCommunities(
        CommunityAllianceMode mode, int page = 1, int pageSize = 10) = 0;
    // "Missing public community overview." without a "summary" object;
    // CommunityTypeError for a count that is not a number.
    virtual QCoro::Task<CommunityPublicOverview> getPublicOverview() = 0;
    // The home's first data in one request; none on a failure the separate
    // requests may still get past. A lost connection (a SocialApiException
    // that isNetworkError) is thrown: they would fail the same way, later.
    virtual QCoro::Task<std::optional<CommunityHomeFeed>> findHomeFeed() = 0;
    // The most active members first; "Missing active community members."
    // without an "items" array.
    virtual QCoro::Task<QList<CommunityMemberItem>> listActiveMembers(QString communityId, int limit = 12) = 0;
    // The academy of an invite code (sent trimmed in capitals). A blank code
    // fails with "invite_code_required" and sends nothing; the server answers
    // an unknown one with "invite_code_not_found".
    virtual QCoro::Task<CommunityListItem> resolveInviteCode(QString code) = 0;

    // ---- management ----
    // The saved academy; "Missing community item." without an "item" object.
    virtual QCoro::Task<CommunityListItem> createCommunity(CommunityUpsertDraft draft) = 0;
    // The draft's id names the academy; without one "Missing community id
    // for update." before the sign-in check.
    virtual QCoro::Task<CommunityListItem> updateCommunity(CommunityUpsertDraft draft) = 0;
    virtual QCoro::Task<void> dissolveCommunity(QString communityId) = 0;
    // The first 20 requests of the status (all without one); signed in.
    virtual QCoro::Task<social::SocialPagedResponse<CommunityVerificationRequest>> listCommunityVerificationRequests(
        std::optional<QString> status) = 0;
    // A blank note is sent as null; the decision unchanged.
    virtual QCoro::Task<CommunityVerificationRequest> reviewCommunityVerification(QString requestId, QString decision,
                                                                                  QString note) = 0;
    // The academy's latest request; none when it never applied. Signed in.
    virtual QCoro::Task<std::optional<CommunityVerificationRequest>> getCommunityVerification(QString communityId) = 0;
    virtual QCoro::Task<CommunityVerificationRequest> submitCommunityVerification(QString communityId,
                                                                                  CommunityVerificationDraft draft) = 0;
    // The pending requests in server order; signed in. "Missing community
    // join request items." without an "items" array.
    virtual QCoro::Task<QList<CommunityJoinRequest>> listJoinRequests(QString communityId) = 0;
    virtual QCoro::Task<void> approveJoinRequest(QString communityId, QString requestId) = 0;
    // The note is sent unchanged, null when none.
    virtual QCoro::Task<void> rejectJoinRequest(QString communityId, QString requestId,
                                                std::optional<QString> note = std::nullopt) = 0;
    // The server's object as it is.
    virtual QCoro::Task<json::Json> getPublicApplication(QString communityId) = 0;
    // "joinType" goes along (trimmed) only with the wish true and a non-blank type.
    virtual QCoro::Task<json::Json> setPublicApplication(QString communityId, bool isPublic,
                                                         std::optional<QString> joinType = std::nullopt) = 0;
    // Signed in; a blank id does nothing.
    virtual QCoro::Task<void> unfollowAuthor(QString authorUserId) = 0;
};

}  // namespace quillory::community
