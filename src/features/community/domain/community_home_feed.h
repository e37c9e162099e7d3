#pragma once
// Everything the community home shows first, from one "/community/home"
// reply: the totals, the first recommended and newest pages, and the
// signed-in user's academies.

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_public_overview.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QList>

#include <optional>

namespace quillory::community {

struct CommunityHomeFeed {
    CommunityPublicOverview summary;
    social::SocialPagedResponse<CommunityListItem> recommended;
    social::SocialPagedResponse<CommunityListItem> latest;
    QList<CommunityListItem> mine;  // empty when signed out or not sent

    static constexpr qint64 kRecommendedSize = 6;
    static constexpr qint64 kLatestSize = 12;

    // Nothing when "summary", "recommended" or "latest" is not an object;
    // throws when a page lacks its items or a count is malformed.
    static std::optional<CommunityHomeFeed> fromJson(const json::Json& reply);
};

}  // namespace quillory::community
