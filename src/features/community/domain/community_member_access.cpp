/*
 * Works out what the viewer may do with one member and turns that into menu entries.
 * communityMemberAccess compares ids and sets the flags; communityMemberMenuActions combines those
 * flags with the member's role and status, so both calls must be given the same member.
 */
#include "features/community/domain/community_member_access.h"

#include "core/text.h"

namespace quillory::community {

CommunityMemberAccess communityMemberAccess(const CommunityMemberItem& member, const QString& primaryOwnerId,
                                            const std::optional<QString>& currentUserId,
                                            bool canManageMembers) {
    CommunityMemberAccess access;
    access.isPrimaryOwner = member.userId == primaryOwnerId;
    // Without a current user id nobody is the viewer, so canMessage depends on the member's id
    // alone.
    access.isViewer = currentUserId && member.userId == *currentUserId;
    const bool hasId = !text::trimmed(member.userId).isEmpty();
    // The repository refuses a blank id before sending, so such a member is offered nothing to manage.
    access.canManage = canManageMembers && hasId && !access.isPrimaryOwner && !access.isViewer;
    access.canMessage = hasId && !access.isViewer;
    return access;
}

std::vector<CommunityMemberMenuAction> communityMemberMenuActions(const CommunityMemberItem& member,
                                                                  const CommunityMemberAccess& access) {
    using enum CommunityMemberMenuAction;
    std::vector<CommunityMemberMenuAction> actions;
    if (access.canMessage) actions.push_back(message);
    if (!access.canManage) return actions;
    // A manageable muted editor gets message, makeMember, transferPrimaryOwner, unmute, remove. A
    // role that is neither "editor" nor "member" is offered both role changes.
    if (member.role != u"editor") actions.push_back(makeEditor);
    if (member.role != u"member") actions.push_back(makeMember);
    actions.push_back(transferPrimaryOwner);
    actions.push_back(member.status == u"muted" ? unmute : mute);
    actions.push_back(remove);
    return actions;
}

}  // namespace quillory::community
