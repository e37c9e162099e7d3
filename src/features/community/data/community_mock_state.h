#pragma once
// The community repository's answers while the development switch is on:
// the seed academies with a membership, removals, mutes and role changes,
// academies created, edited and dissolved, join requests, verification
// requests and their review, held in memory for this repository only,
// never stored. The development user is "mock-user-self".

#include "features/community/domain/community_alliance_mode.h"
#include "features/community/domain/community_join_request.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/domain/community_public_overview.h"
#include "features/community/domain/community_upsert_draft.h"
#include "features/community/domain/community_verification_request.h"
#include "core/json.h"
#include "features/social_core/domain/community_policy_snapshot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillory::community {

struct CommunityMockPage {
    QList<CommunityListItem> items;
    qint64 total = 0;
};

// The mock listing's order of one mode (ties keep their order): recommended
// by sort order, then recommended, then hot (marked, or 300 members and
// more), then the most recently updated; hot by members; latest by update.
void orderCommunityMockListing(QList<CommunityListItem>& academies, CommunityAllianceMode mode);

class CommunityMockState {
public:
    static QString actorId() { return QStringLiteral("mock-user-self"); }

    // The seed academy the development user heads: the "review" one, which
    // holds two pending join requests from seed members.
    static QString ownedSeedAcademyId() { return QStringLiteral("seed-comm-2"); }

    CommunityMockState();

    // An academy created or edited here, a seed academy, or the placeholder
    // "未知书院" for another id.
    CommunityListItem academy(const QString& communityId) const;
    social::CommunityPolicySnapshot policySnapshot(const QString& communityId) const;
    // The academies not dissolved, as non-members, in the mode's order; page from 1.
    CommunityMockPage listing(CommunityAllianceMode mode, int page, int pageSize) const;
    // The first 50 of the recommended listing whose name or description holds the query (lower case).
    QList<CommunityListItem> search(const QString& query) const;
    // The members of one academy, most works first.
    QList<CommunityMemberItem> members(const QString& communityId) const;
    // The joined seed academies in seed order, as a member, then the ones created here.
    QList<CommunityListItem> mine() const;
    // Sums over the listed academies and their works.
    CommunityPublicOverview overview() const;
    // The seed academy or one created here with that invite code (letter
    // case aside), as academy() gives it; none once dissolved.
    std::optional<CommunityListItem> academyWithInviteCode(const QString& code) const;

    // As a server joins: an open academy at once, an invite-only one only
    // with its code ("invite_code_not_found" otherwise), a reviewed one by a
    // pending request of the development user ("join_request_pending" while
    // one waits); a member joins nothing again.
    void join(const QString& communityId, const std::optional<QString>& inviteCode);
    void leave(const QString& communityId) { joined_.remove(communityId); }
    void mute(const QString& communityId, const QString& userId, const std::optional<QDateTime>& until);
    void remove(const QString& communityId, const QString& userId) { removed_.insert(memberKey(communityId, userId)); }
    // The member with the new role; CommunityStateError for one not listed.
    CommunityMemberItem setRole(const QString& communityId, const QString& userId, const QString& role);
    // The new owner takes "owner"; the old one becomes "member".
    void transferOwner(const QString& communityId, const QString& userId);

    // "mock-comm-" and a number, owned and joined by the development user,
    // with an eight-character invitation code and two pending join requests.
    CommunityListItem create(const CommunityUpsertDraft& draft);
    // The draft's fields over the academy's.
    CommunityListItem update(const CommunityUpsertDraft& draft);
    void dissolve(const QString& communityId) { dissolved_.insert(communityId); }
    // The header background's three fields over the academy's.
    CommunityListItem setCover(const QString& communityId, const std::optional<QString>& coverId,
                               const QString& coverSource, const std::optional<QString>& coverUrl);

    QList<CommunityJoinRequest> joinRequests(const QString& communityId) const {
        return joinRequests_.value(communityId);
    }
    // The applicant becomes a member; "join_request_not_found" for a request not pending.
    void approveJoinRequest(const QString& communityId, const QString& requestId);
    void rejectJoinRequest(const QString& communityId, const QString& requestId);

    // The latest request: the one submitted here, an approved one for a
    // verified seed academy, none for the others.
    std::optional<CommunityVerificationRequest> verification(const QString& communityId) const;
    // Stored pending; the academy reads "pending" until reviewed.
    CommunityVerificationRequest submitVerification(const QString& communityId, const CommunityVerificationDraft& draft);
    // The requests submitted here, newest first, of one status or all.
    QList<CommunityVerificationRequest> verificationRequests(const std::optional<QString>& status) const;
    // The decision and the note; "approved" makes the academy "verified".
    CommunityVerificationRequest reviewVerification(const QString& requestId, const QString& decision,
                                                    const std::optional<QString>& note);

    // "isPublic", "joinType", "eligible" and the four conditions (members
    // over 100, listed works over 50, two stewards, seven days) from the
    // academy's figures.
    json::Json publicApplication(const QString& communityId) const;
    // Going public needs every condition ("public_not_eligible" otherwise).
    json::Json setPublicApplication(const QString& communityId, bool wish, const std::optional<QString>& joinType);

private:
    void storeEdited(CommunityListItem item);
    static QString memberKey(const QString& communityId, const QString& userId) {
        return communityId + u':' + userId;
    }

    QSet<QString> joined_;
    QSet<QString> dissolved_;
    QSet<QString> removed_;
    QHash<QString, QDateTime> muted_;
    QHash<QString, QString> roles_;   // member key -> role given here
    QHash<QString, QString> owners_;  // academy id -> owner given here
    QList<QString> createdIds_;        // in creation order
    QHash<QString, CommunityListItem> edited_;  // academy id -> created or edited here
    QHash<QString, QList<CommunityJoinRequest>> joinRequests_;
    QHash<QString, QList<CommunityMemberItem>> admitted_;  // academy id -> members approved here
    QHash<QString, QString> verificationOf_;  // academy id -> its latest request id
    QList<std::pair<QString, CommunityVerificationRequest>> verifications_;  // academy id, request
    int created_ = 0;
};

}  // namespace quillory::community
