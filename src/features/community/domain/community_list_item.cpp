/*
 * Builds an academy record from one JSON object through the community readers. Plain texts fall
 * back to an empty string or a fixed word, while the invite code, avatar, cover id, cover address
 * and role stay unset, so a missing value can be told from a present one. The join type and the
 * sort order each draw on a second field.
 */
#include "features/community/domain/community_list_item.h"

#include "features/community/domain/community_json_readers.h"

namespace quillory::community {

// A default QDateTime is invalid, so the epoch is set here; a fresh record then equals one read
// from an empty object.
CommunityListItem::CommunityListItem() : updatedAt(communityEpoch()) {}

CommunityListItem CommunityListItem::fromJson(const json::Json& object) {
    CommunityListItem item;
    item.id = readCommunityString(object, "id").value_or(QString());
    item.kind = readCommunityString(object, "kind").value_or(QStringLiteral("novel_circle"));
    item.category = readCommunityString(object, "category").value_or(QString());
    // Letter case is not the server's to vary; the cards have always read "CUSTOM" as custom.
    const QString coverSource = readCommunityString(object, "coverSource").value_or(QString()).toLower();
    item.coverSource = coverSource == u"custom" ? QStringLiteral("custom") : QStringLiteral("default");
    item.isPublic = readCommunityBool(object, "isPublic");
    // isPublic must already be read: with no join type, a public academy gets "open", but the
    // flag's initial false would give "invite".
    item.joinType = normalizeCommunityJoinType(readCommunityString(object, "joinType"), item.isPublic);
    item.isRecommend = readCommunityBool(object, "isRecommend");
    item.isHot = readCommunityBool(object, "isHot");
    item.sortOrder = readCommunityInt(object, "sortOrder");
    // Zero stands for absent here, so {"sortOrder": 0, "sort": 5} gives 5.
    if (item.sortOrder == 0) item.sortOrder = readCommunityInt(object, "sort");
    item.ownerId = readCommunityString(object, "ownerId").value_or(QString());
    item.name = readCommunityString(object, "name").value_or(QString());
    item.description = readCommunityString(object, "description").value_or(QString());
    item.inviteCode = readCommunityString(object, "inviteCode");
    item.avatarUrl = readCommunityString(object, "avatarUrl");
    item.coverId = readCommunityString(object, "coverId");
    item.coverUrl = readCommunityString(object, "coverUrl");
    // Unlike the join type, an unknown word is kept as it came.
    item.verificationStatus = readCommunityString(object, "verificationStatus").value_or(QStringLiteral("unverified"));
    item.memberCount = readCommunityInt(object, "memberCount");
    item.articleCount = readCommunityInt(object, "articleCount");
    item.updatedAt = readCommunityDateTime(object, "updatedAt").value_or(communityEpoch());
    item.isMember = readCommunityBool(object, "isMember");
    item.myRole = normalizeCommunityRole(readCommunityString(object, "myRole"));
    return item;
}

}  // namespace quillory::community
