#pragma once
// What one successful first-page load of the community home leaves in the
// snapshot cache, so a later visit shows it at once while it loads again.
// People to meet and hot topics are never kept: they load afresh.

#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_notice_item.h"
#include "features/community/domain/community_public_overview.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QDateTime>
#include <QList>

namespace quillory::community {

struct CommunityAllianceSnapshot {
    QDateTime fetchedAt;  // when the load completed; the cache measures the age from it
    CommunityPublicOverview overview;
    QList<CommunityListItem> recommended;
    QList<CommunityNoticeItem> notices;  // empty when their request failed
    QList<CommunityListItem> mine;       // empty when signed out
    social::SocialPagedResponse<CommunityListItem> latest;
};

}  // namespace quillory::community
