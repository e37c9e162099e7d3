/*
 * Copies a community list item field by field into the data of the shared academy card. The values
 * pass through unchanged, but the item's articleCount becomes the card's workCount.
 */
#include "features/community/domain/community_alliance_card.h"

#include "features/community/domain/community_list_item.h"

namespace quillory::community {

cards::AllianceCardData allianceCardData(const CommunityListItem& item) {
    cards::AllianceCardData data;
    data.id = item.id;
    data.name = item.name;
    data.description = item.description;
    data.memberCount = item.memberCount;
    data.workCount = item.articleCount;
    data.isPublic = item.isPublic;
    data.coverUrl = item.coverUrl;
    data.coverSource = item.coverSource;
    data.coverId = item.coverId;
    return data;
}

}  // namespace quillory::community
