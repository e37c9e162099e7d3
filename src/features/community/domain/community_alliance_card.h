#pragma once
// An academy of the community lists as the shared academy cards show it.

#include "shared/cards/alliance_card_data.h"

namespace quillory::community {

struct CommunityListItem;

cards::AllianceCardData allianceCardData(const CommunityListItem& item);

}  // namespace quillory::community
