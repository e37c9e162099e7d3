#include "shared/cards/work_card_data.h"

#include "features/online_store/domain/online_store_work_item.h"

namespace quillory::cards {

WorkCardData WorkCardData::fromOnlineStoreItem(const online_store::OnlineStoreWorkItem& item) {
    WorkCardData data;
    data.id = item.storeItemId.value_or(item.id);
    data.title = item.title;
    data.authorName = item.authorName;
    data.communityName = item.communityName;
    data.summary = item.summary;
    data.coverUrl = item.coverUrl;
    data.viewCount = item.viewCount;
    data.isCollected = item.isCollected;
    data.isAuthorFollowed = item.isAuthorFollowed;
    return data;
}

QString chapterCountText(int chapterCount) { return QString::number(chapterCount) + QStringLiteral("章"); }

}  // namespace quillory::cards
