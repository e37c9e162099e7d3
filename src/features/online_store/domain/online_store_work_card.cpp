#include "features/online_store/domain/online_store_work_card.h"

#include "features/online_store/domain/online_store_work_item.h"

namespace quillory::online_store {

cards::WorkCardData workCardData(const OnlineStoreWorkItem& item) {
    cards::WorkCardData data;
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

}  // namespace quillory::online_store
