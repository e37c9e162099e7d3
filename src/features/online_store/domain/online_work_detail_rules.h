#pragma once
// The pure rules of a published work's detail page: how its chapters are
// named in saved progress and the reader's "chapterId", which saved chapter
// the reading button continues from, the work item its favourite, follow,
// history and view calls send, and the compact reader count of its header.

#include "features/online_store/domain/online_store_read_surface.h"
#include "features/online_store/domain/online_store_work_item.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::online_store {

// A package's unit id; otherwise the work id (the store item id when blank),
// a colon and the unit's order.
QString detailChapterId(const OnlineStoreReadSurface& surface, const OnlineStoreReadSurfaceUnit& unit,
                        const QString& storeItemId);

struct DetailLastReadChapter {
    QString chapterId;
    // 1-based position in the revision.
    int number = 0;
    friend bool operator==(const DetailLastReadChapter&, const DetailLastReadChapter&) = default;
};

// The first unit whose chapter id is the saved one; none without a match.
std::optional<DetailLastReadChapter> detailLastReadChapter(const OnlineStoreReadSurface& surface,
                                                           const QString& storeItemId,
                                                           const std::optional<QString>& savedChapterId);

// What the page's store calls send: the surface's work with the page's
// favourite count and flags.
OnlineStoreWorkItem detailWorkItem(const QString& storeItemId, const OnlineStoreReadSurface& surface,
                                   qint64 favoriteCount, bool isCollected, bool isAuthorFollowed);

// "zh": plain below 10000, else tens of thousands with one decimal and "万";
// other languages: plain below 1000, then "K" below a million, then "M".
// Negative counts stay plain.
QString compactReaderCount(qint64 count, QStringView languageCode);

}  // namespace quillory::online_store
