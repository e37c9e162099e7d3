#pragma once
// The rules of an academy's published works: which works a tab or the works
// page shows under a filter, the steward's operations on one work and how
// the server's answer to one lands in the page's two lists (works and
// featured), and an author's follow flag across them. Works are matched by
// their key (storeIdentity).

#include "features/online_store/domain/online_store_work_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::online_store {

// In the order the operations sheet offers them.
enum class CommunityWorkOperation { feature, unfeature, pin, unpin, delist, relist };

// The one field an operation sends; the other two stay unsent.
struct CommunityWorkOperationRequest {
    std::optional<bool> isPinned;
    std::optional<bool> isRecommended;
    std::optional<QString> status;
};

// The label's text key ("communityReviewActionFeature", ...).
QString communityWorkOperationLabelKey(CommunityWorkOperation operation);
CommunityWorkOperationRequest communityWorkOperationRequest(CommunityWorkOperation operation);
// A delisted work: relist only; any other: feature or unfeature, pin or unpin, delist.
QList<CommunityWorkOperation> communityWorkOperations(const OnlineStoreWorkItem& work);
bool isDestructiveWorkOperation(CommunityWorkOperation operation);

// An academy tab's works: a viewer who is not a reviewer never sees delisted
// ones; filter 1 keeps every serial status but "completed", 2 only
// "completed", anything else all.
QList<OnlineStoreWorkItem> communityTabWorks(const QList<OnlineStoreWorkItem>& works, bool reviewer,
                                             int filter);
// The works page's: 1 and 2 as above, 3 the featured ones, anything else
// the list unchanged; in the loaded order.
QList<OnlineStoreWorkItem> visibleCommunityWorks(const QList<OnlineStoreWorkItem>& works, int filter);

// Every work with the updated one's key becomes it; false when none had the key.
bool replaceWorkItem(QList<OnlineStoreWorkItem>& works, const OnlineStoreWorkItem& updated);
// Replaced in place, or put first when no work has its key.
void upsertWork(QList<OnlineStoreWorkItem>& works, const OnlineStoreWorkItem& updated);
void removeWork(QList<OnlineStoreWorkItem>& works, const QString& key);
// The server's answer to an operation in both lists: a delisted work stays
// in the works and leaves the featured ones; otherwise it is upserted into
// the works and, as its featured flag says, upserted into or removed from
// the featured ones.
void applyWorkOperation(QList<OnlineStoreWorkItem>& works, QList<OnlineStoreWorkItem>& featured,
                        CommunityWorkOperation operation, const OnlineStoreWorkItem& updated);
// Every work of the author gets the flag; false when none is the author's.
bool setAuthorFollowed(QList<OnlineStoreWorkItem>& works, const QString& authorId, bool followed);

}  // namespace quillory::online_store
