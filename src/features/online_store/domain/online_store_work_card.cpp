/*
 * Turns a store work into the record the shared cards draw, making empty names and summaries
 * absent.
 */
#include "features/online_store/domain/online_store_work_card.h"

#include "features/online_store/domain/online_store_work_item.h"

namespace quillory::online_store {
namespace {

std::optional<QString> shownText(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

cards::WorkCardData workCardData(const OnlineStoreWorkItem& item) {
    cards::WorkCardData data;
    // CommunityAcademyWorkTabs::findWork compares this same identity, which is how a tapped card
    // leads back to its work.
    data.id = storeIdentity(item);
    data.title = item.title;
    data.authorName = shownText(item.authorName);
    data.communityName = shownText(item.communityName);
    data.summary = shownText(item.summary);
    data.coverUrl = item.coverUrl;
    data.viewCount = item.viewCount;
    data.isCollected = item.isCollected;
    data.isAuthorFollowed = item.isAuthorFollowed;
    return data;
}

}  // namespace quillory::online_store
