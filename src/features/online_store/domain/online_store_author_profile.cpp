/*
 * Builds an author's profile from a JSON object, makes changed copies of it and ranks the author's
 * community roles. Parsing reads the plain fields first, then hands the nested communities, roles
 * and works to their own fromJson functions, keeping the order in which the objects are read.
 */
#include "features/online_store/domain/online_store_author_profile.h"

#include "core/text.h"
#include "features/online_store/domain/online_store_reading.h"

namespace quillory::online_store {

namespace reading = store_reading;

OnlineStoreAuthorProfile OnlineStoreAuthorProfile::fromJson(const json::Json& object) {
    OnlineStoreAuthorProfile profile;
    profile.authorId = reading::text(object, "authorId").value_or(QString());
    // The fallback is the member's own default, so a profile without a readable name keeps the
    // placeholder set in the struct.
    profile.authorName = reading::text(object, "authorName").value_or(profile.authorName);
    profile.authorAvatar = reading::text(object, "authorAvatar");
    profile.bio = reading::text(object, "bio");
    profile.shortId = reading::text(object, "shortId");
    profile.quilloryNumericId = reading::text(object, "quilloryNumericId");
    profile.coverUrl = reading::text(object, "coverUrl");
    profile.followerCount = reading::wholeNumber(object, "followerCount");
    profile.followingCount = reading::wholeNumber(object, "followingCount");
    profile.workCount = reading::wholeNumber(object, "workCount");
    profile.totalViewCount = reading::wholeNumber(object, "totalViewCount");
    profile.totalFavoriteCount = reading::wholeNumber(object, "totalFavoriteCount");
    profile.isFollowed = reading::flag(object, "isFollowed");
    for (const json::Json* community : reading::objects(object, "communities")) {
        profile.communities.push_back(OnlineStoreAuthorCommunity::fromJson(*community));
    }
    for (const json::Json* role : reading::objects(object, "communityRoles")) {
        profile.communityRoles.push_back(OnlineStoreAuthorRole::fromJson(*role));
    }
    for (const json::Json* work : reading::objects(object, "works")) {
        profile.works.push_back(OnlineStoreWorkItem::fromJson(*work));
    }
    return profile;
}

OnlineStoreAuthorProfile OnlineStoreAuthorProfile::copyWith(
    std::optional<QString> cover, std::optional<QString> numericId, std::optional<bool> followed,
    std::optional<std::vector<OnlineStoreWorkItem>> newWorks) const {
    OnlineStoreAuthorProfile copy = *this;
    // An empty optional means "keep", so this function can replace a cover or numeric id but
    // cannot clear one back to absent.
    if (cover) copy.coverUrl = std::move(cover);
    if (numericId) copy.quilloryNumericId = std::move(numericId);
    if (followed) copy.isFollowed = *followed;
    if (newWorks) copy.works = std::move(*newWorks);
    return copy;
}

std::optional<QString> OnlineStoreAuthorProfile::strongestCommunityRole() const {
    std::optional<QString> strongest;
    for (const OnlineStoreAuthorRole& entry : communityRoles) {
        const QString role = text::trimmed(entry.role);
        // Nothing outranks owner, so the search can stop here. The other roles must wait for the
        // end of the list, since an owner may still follow.
        if (role == u"owner") return role;
        if (role == u"editor") {
            // Editor overwrites an earlier member, while member is taken only when nothing was
            // found yet: member, editor, member gives editor.
            strongest = role;
        } else if (role == u"member" && !strongest) {
            strongest = role;
        }
    }
    return strongest;
}

}  // namespace quillory::online_store
