/*
 * Maps a steward operation to its label key and request, chooses the operations a work offers,
 * filters lists for display and folds an updated work back into lists held by the caller. The
 * filters return new lists, while the replace, upsert, remove and follow functions change the
 * given list in place. applyWorkOperation is built from those smaller steps and keeps the works
 * and featured lists in step after an operation. No state is held between calls.
 */
#include "features/online_store/domain/community_work_rules.h"

#include <algorithm>

namespace quillory::online_store {
namespace {

// The match is exact and case-sensitive, so an empty or unknown serial status counts as not
// completed.
bool isCompleted(const OnlineStoreWorkItem& work) { return work.serialStatus == u"completed"; }

// Filter 3 passes everything here, so a caller that gives 3 a meaning must test it before calling.
bool passesSerialFilter(const OnlineStoreWorkItem& work, int filter) {
    if (filter == 1) return !isCompleted(work);
    if (filter == 2) return isCompleted(work);
    return true;
}

}  // namespace

QString communityWorkOperationLabelKey(CommunityWorkOperation operation) {
    switch (operation) {
        case CommunityWorkOperation::feature:
            return QStringLiteral("communityReviewActionFeature");
        case CommunityWorkOperation::unfeature:
            return QStringLiteral("communityReviewActionUnfeature");
        case CommunityWorkOperation::pin:
            return QStringLiteral("communityReviewActionPin");
        case CommunityWorkOperation::unpin:
            return QStringLiteral("communityReviewActionUnpin");
        case CommunityWorkOperation::delist:
            return QStringLiteral("communityReviewActionDelist");
        case CommunityWorkOperation::relist:
            return QStringLiteral("communityReviewActionRelist");
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new enumerator has no label.
    return {};
}

CommunityWorkOperationRequest communityWorkOperationRequest(CommunityWorkOperation operation) {
    CommunityWorkOperationRequest request;
    switch (operation) {
        case CommunityWorkOperation::feature:
        case CommunityWorkOperation::unfeature:
            // Both cases set the optional: unfeature stores false, which differs from an absent
            // field.
            request.isRecommended = operation == CommunityWorkOperation::feature;
            break;
        case CommunityWorkOperation::pin:
        case CommunityWorkOperation::unpin:
            request.isPinned = operation == CommunityWorkOperation::pin;
            break;
        case CommunityWorkOperation::delist:
            request.status = QStringLiteral("delisted");
            break;
        case CommunityWorkOperation::relist:
            request.status = QStringLiteral("listed");
            break;
    }
    return request;
}

QList<CommunityWorkOperation> communityWorkOperations(const OnlineStoreWorkItem& work) {
    if (work.status == u"delisted") return {CommunityWorkOperation::relist};
    // The featured state is read from isDailyPick, although the request sets isRecommended. A work
    // with isDailyPick true and isPinned false offers unfeature, pin, delist.
    return {work.isDailyPick ? CommunityWorkOperation::unfeature : CommunityWorkOperation::feature,
            work.isPinned ? CommunityWorkOperation::unpin : CommunityWorkOperation::pin,
            CommunityWorkOperation::delist};
}

bool isDestructiveWorkOperation(CommunityWorkOperation operation) {
    return operation == CommunityWorkOperation::delist;
}

QList<OnlineStoreWorkItem> communityTabWorks(const QList<OnlineStoreWorkItem>& works, bool reviewer,
                                             int filter) {
    QList<OnlineStoreWorkItem> shown;
    shown.reserve(works.size());
    for (const OnlineStoreWorkItem& work : works) {
        // Tested before the serial filter, so a filter that passes everything still hides delisted
        // works from other viewers.
        if (!reviewer && work.status == u"delisted") continue;
        if (passesSerialFilter(work, filter)) shown.append(work);
    }
    return shown;
}

QList<OnlineStoreWorkItem> visibleCommunityWorks(const QList<OnlineStoreWorkItem>& works, int filter) {
    // Status is not checked in this function, so delisted works in the input can remain in the
    // result.
    if (filter < 1 || filter > 3) return works;
    QList<OnlineStoreWorkItem> shown;
    shown.reserve(works.size());
    for (const OnlineStoreWorkItem& work : works) {
        if (filter == 3 ? work.isDailyPick : passesSerialFilter(work, filter)) shown.append(work);
    }
    return shown;
}

bool replaceWorkItem(QList<OnlineStoreWorkItem>& works, const OnlineStoreWorkItem& updated) {
    const QString key = storeIdentity(updated);
    bool found = false;
    for (OnlineStoreWorkItem& work : works) {
        if (storeIdentity(work) != key) continue;
        work = updated;
        found = true;
    }
    return found;
}

void upsertWork(QList<OnlineStoreWorkItem>& works, const OnlineStoreWorkItem& updated) {
    // With works A, B, an updated B leaves the order A, B, while a new C gives C, A, B.
    if (!replaceWorkItem(works, updated)) works.prepend(updated);
}

void removeWork(QList<OnlineStoreWorkItem>& works, const QString& key) {
    works.removeIf([&key](const OnlineStoreWorkItem& work) { return storeIdentity(work) == key; });
}

void applyWorkOperation(QList<OnlineStoreWorkItem>& works, QList<OnlineStoreWorkItem>& featured,
                        CommunityWorkOperation operation, const OnlineStoreWorkItem& updated) {
    const QString key = storeIdentity(updated);
    if (operation == CommunityWorkOperation::delist) {
        // Replaced rather than upserted, so a delisted work that was not loaded is not added to
        // the list.
        replaceWorkItem(works, updated);
        removeWork(featured, key);
        return;
    }
    upsertWork(works, updated);
    // The updated work's flag decides, not the operation: a pin whose answer has isDailyPick true
    // also puts the work in the featured list.
    if (updated.isDailyPick) {
        upsertWork(featured, updated);
    } else {
        removeWork(featured, key);
    }
}

bool setAuthorFollowed(QList<OnlineStoreWorkItem>& works, const QString& authorId, bool followed) {
    bool found = false;
    for (OnlineStoreWorkItem& work : works) {
        if (work.authorId != authorId) continue;
        work.isAuthorFollowed = followed;
        // Reports a matching author, not a change: it is true even if the flag already had this
        // value.
        found = true;
    }
    return found;
}

}  // namespace quillory::online_store
