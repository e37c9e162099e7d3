#pragma once
// Who may do what to one member of the members grid: the viewer, the primary
// owner and the managers' actions, in the order the actions sheet lists them.

#include "features/community/domain/community_member_item.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory::community {

enum class CommunityMemberMenuAction {
    message,
    makeEditor,
    makeMember,
    transferPrimaryOwner,
    mute,
    unmute,
    remove
};

struct CommunityMemberAccess {
    bool isPrimaryOwner = false;
    bool isViewer = false;
    // Neither the primary owner nor the viewer, with a user id the server can be sent.
    bool canManage = false;
    // A user id that is not blank, and not the viewer.
    bool canMessage = false;
};

CommunityMemberAccess communityMemberAccess(const CommunityMemberItem& member, const QString& primaryOwnerId,
                                            const std::optional<QString>& currentUserId,
                                            bool canManageMembers);

// Message first, then for a manageable member the role changes it lacks, the transfer, mute or unmute and
// remove.
std::vector<CommunityMemberMenuAction> communityMemberMenuActions(const CommunityMemberItem& member,
                                                                  const CommunityMemberAccess& access);

}  // namespace quillory::community
