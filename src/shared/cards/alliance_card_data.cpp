#include "shared/cards/alliance_card_data.h"

#include "features/community/domain/community_list_item.h"
#include "features/library/domain/word_count_format.h"

namespace quillory::cards {

community::CommunityHeaderBackground AllianceCardData::coverBackground() const {
    return community::CommunityHeaderBackground::fromCommunityCover(coverId, coverSource, coverUrl);
}

AllianceCardData AllianceCardData::fromCommunityItem(const community::CommunityListItem& item) {
    AllianceCardData data;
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

QString formatAllianceCount(qint64 count, QStringView languageCode) {
    return library::formatWordCountCompact(count, languageCode);
}

}  // namespace quillory::cards
