#pragma once
// The academy repository over the one social client. Ids go into paths
// percent-encoded as one segment; a blank, "." or ".." academy id or member
// user id fails with CommunityStateError before anything is sent.
//
// Verification request, join request and author ids are encoded the same
// way; a blank one fails before anything is sent.
//
// The repository made by create() is the process-wide current one, which
// the message actions on join requests reach (it fills their small
// interface); the record is weak, so once the repository is gone current()
// gives none.
//
// With the development switch on, the operations answer from the seed and
// a state held in memory (community_mock_state.h); writes still check
// sign-in with their labels, and nothing is sent.

#include "features/community/data/community_join_request_decisions.h"
#include "features/community/data/community_repository.h"
#include "features/social_core/domain/social_mock_mode.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::community {

class CommunityMockState;

class QuilloryCommunityRepository final : public CommunityRepository, public CommunityJoinRequestDecisions {
public:
    // Made and recorded as the current repository.
    static std::shared_ptr<QuilloryCommunityRepository> create(std::shared_ptr<social::QuillorySocialClient> client,
                                                               social::SocialMockMode mock = {});
    static std::shared_ptr<CommunityRepository> current();

    explicit QuilloryCommunityRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                         social::SocialMockMode mock = {});
    ~QuilloryCommunityRepository() override;

    QCoro::Task<CommunityListItem> getCommunity(QString communityId) override;
    QCoro::Task<social::CommunityPolicySnapshot> getCommunityPolicySnapshot(QString communityId) override;
    QCoro::Task<QList<CommunityListItem>> searchCommunities(QString query) override;
    QCoro::Task<void> joinCommunity(QString communityId, std::optional<QString> inviteCode,
                                    std::optional<QString> inviterCode) override;
    QCoro::Task<void> leaveCommunity(QString communityId) override;
    QCoro::Task<QList<CommunityMemberItem>> listMembers(QString communityId, int pageSize) override;
    QCoro::Task<CommunityMemberItem> setMemberRole(QString communityId, QString userId, QString role) override;
    QCoro::Task<void> muteMember(QString communityId, QString userId, std::optional<QDateTime> until) override;
    QCoro::Task<void> removeMember(QString communityId, QString userId) override;
    QCoro::Task<void> transferPrimaryOwner(QString communityId, QString userId) override;
    QCoro::Task<CommunityListItem> updateCommunityCover(QString communityId, std::optional<QString> coverId,
                                                        QString coverSource, std::optional<QString> coverUrl) override;
    QCoro::Task<void> followAuthor(QString authorUserId) override;
    QCoro::Task<social::SocialPagedResponse<CommunityListItem>> listMineCommunities(int pageSize) override;
    QCoro::Task<social::SocialPagedResponse<CommunityListItem>> listPublicCommunities(CommunityAllianceMode mode,
                                                                                      int page,
                                                                                      int pageSize) override;
    QCoro::Task<CommunityPublicOverview> getPublicOverview() override;
    QCoro::Task<std::optional<CommunityHomeFeed>> findHomeFeed() override;
    QCoro::Task<QList<CommunityMemberItem>> listActiveMembers(QString communityId, int limit) override;
    QCoro::Task<CommunityListItem> resolveInviteCode(QString code) override;

    QCoro::Task<CommunityListItem> createCommunity(CommunityUpsertDraft draft) override;
    QCoro::Task<CommunityListItem> updateCommunity(CommunityUpsertDraft draft) override;
    QCoro::Task<void> dissolveCommunity(QString communityId) override;
    QCoro::Task<social::SocialPagedResponse<CommunityVerificationRequest>> listCommunityVerificationRequests(
        std::optional<QString> status) override;
    QCoro::Task<CommunityVerificationRequest> reviewCommunityVerification(QString requestId, QString decision,
                                                                          QString note) override;
    QCoro::Task<std::optional<CommunityVerificationRequest>> getCommunityVerification(QString communityId) override;
    QCoro::Task<CommunityVerificationRequest> submitCommunityVerification(QString communityId,
                                                                          CommunityVerificationDraft draft) override;
    QCoro::Task<QList<CommunityJoinRequest>> listJoinRequests(QString communityId) override;
    QCoro::Task<void> approveJoinRequest(QString communityId, QString requestId) override;
    QCoro::Task<void> rejectJoinRequest(QString communityId, QString requestId, std::optional<QString> note) override;
    QCoro::Task<json::Json> getPublicApplication(QString communityId) override;
    QCoro::Task<json::Json> setPublicApplication(QString communityId, bool isPublic,
                                                 std::optional<QString> joinType) override;
    QCoro::Task<void> unfollowAuthor(QString authorUserId) override;

    // The message actions' view of the join requests.
    QCoro::Task<QList<PendingJoinRequest>> pendingJoinRequests(QString communityId) override;
    QCoro::Task<void> rejectJoinRequest(QString communityId, QString requestId) override;

    // The end of a mute as sent: ISO-8601 with milliseconds, "Z" for UTC.
    static QString muteEndText(const QDateTime& until);

    // The development state, for the other repositories' mock answers about
    // the same academies; none with the switch off.
    std::shared_ptr<const CommunityMockState> mockState() const { return mock_; }

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
    std::shared_ptr<CommunityMockState> mock_;  // only with the development switch on
};

}  // namespace quillory::community
