/*
 * Turns JSON objects into the small author and follow records, reading fields through the shared
 * store_reading helpers. Text that a record must have falls back to an empty string or to the
 * member's default, while optional fields stay absent.
 */
#include "features/online_store/domain/online_store_author_records.h"

#include "features/online_store/domain/online_store_reading.h"

namespace quillory::online_store {

namespace reading = store_reading;

FollowUserItem FollowUserItem::fromJson(const json::Json& object) {
    FollowUserItem item;
    // An empty id stands for one that could not be read, so parsing continues and callers have to
    // check for it.
    item.userId = reading::text(object, "userId").value_or(QString());
    item.nickname = reading::text(object, "nickname").value_or(QString());
    item.avatarUrl = reading::text(object, "avatarUrl");
    item.shortId = reading::text(object, "shortId");
    item.bio = reading::text(object, "bio");
    item.workCount = reading::wholeNumber(object, "workCount");
    item.followerCount = reading::wholeNumber(object, "followerCount");
    item.followedAt = reading::time(object, "followedAt");
    return item;
}

FollowedAuthorItem FollowedAuthorItem::fromJson(const json::Json& object) {
    return FollowedAuthorItem{.authorId = reading::text(object, "authorId").value_or(QString())};
}

OnlineStoreAuthorRole OnlineStoreAuthorRole::fromJson(const json::Json& object) {
    OnlineStoreAuthorRole role;
    // Without a readable role the default "member" stays, which strongestCommunityRole then counts
    // as a real membership.
    role.role = reading::text(object, "role").value_or(role.role);
    return role;
}

// The object is ignored, yet returning a record for it keeps the length of the profile's
// communities list right.
OnlineStoreAuthorCommunity OnlineStoreAuthorCommunity::fromJson(const json::Json&) { return {}; }

OnlineStoreNumericAuthorMatch OnlineStoreNumericAuthorMatch::fromJson(const json::Json& object) {
    OnlineStoreNumericAuthorMatch match;
    match.userId = reading::text(object, "userId").value_or(QString());
    match.numericId = reading::text(object, "numericId").value_or(QString());
    match.nickname = reading::text(object, "nickname").value_or(QString());
    return match;
}

}  // namespace quillory::online_store
