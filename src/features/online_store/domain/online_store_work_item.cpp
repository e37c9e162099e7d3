#include "features/online_store/domain/online_store_work_item.h"

namespace quillory::online_store {

OnlineStoreWorkItem OnlineStoreWorkItem::fromJson(const json::Json& object) {
    OnlineStoreWorkItem item;
    item.id = json::readTrimmedString(object, "id").value_or(QString());
    item.storeItemId = json::readTrimmedString(object, "storeItemId");
    item.title = json::readString(object, "title").value_or(QString());
    item.authorName = json::readString(object, "authorName");
    item.communityName = json::readString(object, "communityName");
    item.summary = json::readString(object, "summary");
    item.coverUrl = json::readTrimmedString(object, "coverUrl");
    item.viewCount = json::readInt(object, "viewCount");
    item.isCollected = json::readBool(object, "isCollected").value_or(false);
    item.isAuthorFollowed = json::readBool(object, "isAuthorFollowed").value_or(false);
    return item;
}

}  // namespace quillory::online_store
