/*
 * Splits the single home reply into totals, two pages and the user's own academies. The three
 * required sections are checked before anything is parsed, so a reply lacking one gives nothing
 * instead of an error. Past that check, the section parsers may still throw.
 */
#include "features/community/domain/community_home_feed.h"

namespace quillory::community {
namespace {

// Treats a value of the wrong kind like an absent one, so callers need to test only for null.
const json::Json* feedObject(const json::Json& reply, std::string_view key) {
    const json::Json* value = json::presentMember(reply, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

}  // namespace

std::optional<CommunityHomeFeed> CommunityHomeFeed::fromJson(const json::Json& reply) {
    const json::Json* summary = feedObject(reply, "summary");
    const json::Json* recommended = feedObject(reply, "recommended");
    const json::Json* latest = feedObject(reply, "latest");
    if (summary == nullptr || recommended == nullptr || latest == nullptr) return std::nullopt;
    CommunityHomeFeed feed;
    // The user's academies are optional: a missing section, or items that are not an array, leaves
    // the list empty, and elements that are not objects are skipped.
    if (const json::Json* mine = feedObject(reply, "mine")) {
        const json::Json* items = json::presentMember(*mine, "items");
        if (items != nullptr && items->is_array()) {
            for (const json::Json& item : *items) {
                if (item.is_object()) feed.mine.append(CommunityListItem::fromJson(item));
            }
        }
    }
    feed.summary = CommunityPublicOverview::fromJson(*summary);
    feed.recommended = social::parsePaged<CommunityListItem>(*recommended, &CommunityListItem::fromJson, kRecommendedSize);
    feed.latest = social::parsePaged<CommunityListItem>(*latest, &CommunityListItem::fromJson, kLatestSize);
    return feed;
}

}  // namespace quillory::community
