#pragma once
// The community repository's answers while the development switch is on:
// the seed academies with a membership, removals, mutes and role changes
// held in memory for this repository only, never stored.

#include "features/community/domain/community_alliance_mode.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/domain/community_public_overview.h"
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
    // A seed academy, or the placeholder "未知书院" for another id.
    CommunityListItem academy(const QString& communityId) const;
    social::CommunityPolicySnapshot policySnapshot(const QString& communityId) const;
    // The academies not dissolved, as non-members, in the mode's order; page from 1.
    CommunityMockPage listing(CommunityAllianceMode mode, int page, int pageSize) const;
    // The first 50 of the recommended listing whose name or description holds the query (lower case).
    QList<CommunityListItem> search(const QString& query) const;
    // The members of one academy, most works first.
    QList<CommunityMemberItem> members(const QString& communityId) const;
    // The joined seed academies in seed order, as a member.
    QList<CommunityListItem> mine() const;
    // Sums over the listed academies and their works.
    CommunityPublicOverview overview() const;
    // The seed academy with that invite code (letter case aside), as academy() gives it.
    std::optional<CommunityListItem> academyWithInviteCode(const QString& code) const;

    void join(const QString& communityId) { joined_.insert(communityId); }
    void leave(const QString& communityId) { joined_.remove(communityId); }
    void mute(const QString& communityId, const QString& userId, const std::optional<QDateTime>& until);
    void remove(const QString& communityId, const QString& userId) { removed_.insert(memberKey(communityId, userId)); }
    // The member with the new role; CommunityStateError for one not listed.
    CommunityMemberItem setRole(const QString& communityId, const QString& userId, const QString& role);
    // The new owner takes "owner"; the old one becomes "member".
    void transferOwner(const QString& communityId, const QString& userId);

private:
    static QString memberKey(const QString& communityId, const QString& userId) {
        return communityId + u':' + userId;
    }

    QSet<QString> joined_;
    QSet<QString> dissolved_;
    QSet<QString> removed_;
    QHash<QString, QDateTime> muted_;
    QHash<QString, QString> roles_;   // member key -> role given here
    QHash<QString, QString> owners_;  // academy id -> owner given here
};

}  // namespace quillory::community
