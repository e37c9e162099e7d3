/*
 * Builds one academy member from a JSON object that carries the profile in a nested "user" object.
 * Membership facts and counts come from the outer object; nickname, avatar and platform role come
 * from the nested one. The two "role" keys are therefore separate values.
 */
#include "features/community/domain/community_member_item.h"

#include "features/community/domain/community_json_readers.h"

namespace quillory::community {

CommunityMemberItem::CommunityMemberItem() : joinedAt(communityEpoch()) {}

CommunityMemberItem CommunityMemberItem::fromJson(const json::Json& object) {
    CommunityMemberItem member;
    member.id = readCommunityString(object, "id").value_or(QString());
    member.communityId = readCommunityString(object, "communityId").value_or(QString());
    member.userId = readCommunityString(object, "userId").value_or(QString());
    member.role = normalizeCommunityRole(readCommunityString(object, "role")).value_or(QStringLiteral("member"));
    member.joinedAt = readCommunityDateTime(object, "joinedAt").value_or(communityEpoch());
    const json::Json* nested = json::presentMember(object, "user");
    // A missing "user", or one that is not an object, becomes an empty object, so the three
    // profile reads simply find nothing.
    const json::Json user = nested != nullptr && nested->is_object() ? *nested : json::Json::object();
    // Needs userId from above; read earlier, the fallback would be empty.
    member.nickname = readCommunityString(user, "nickname").value_or(member.userId);
    member.avatarUrl = readCommunityString(user, "avatarUrl");
    member.userRole = readCommunityString(user, "role");
    member.status = normalizeCommunityMemberStatus(readCommunityString(object, "status"));
    // No epoch default here: an absent end stays unset rather than looking like a mute that ended
    // in 1970.
    member.muteEndAt = readCommunityDateTime(object, "muteEndAt");
    member.workCount = readCommunityInt(object, "workCount");
    member.followerCount = readCommunityInt(object, "followerCount");
    member.isFollowed = readCommunityBool(object, "isFollowed");
    return member;
}

CommunityMemberItem CommunityMemberItem::copyWith(bool followed) const {
    CommunityMemberItem copy = *this;
    copy.isFollowed = followed;
    return copy;
}

}  // namespace quillory::community
