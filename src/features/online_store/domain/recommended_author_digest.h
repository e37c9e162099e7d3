#pragma once
// The store home's recommended authors, derived from the works on the page:
// each author's works grouped, the top work by views plus three times the
// favourites, the score the sum of views and favourites. A work listed in
// several sections counts once for each.

#include "features/online_store/domain/online_store_work_item.h"

#include <QList>
#include <QString>

namespace quillory::online_store {

struct RecommendedAuthorDigest {
    // Unchanged from the works: what finds the author's works again.
    QString authorId;
    QString authorName;
    int workCount = 0;
    QString topWorkTitle;
    qint64 score = 0;

    friend bool operator==(const RecommendedAuthorDigest&, const RecommendedAuthorDigest&) = default;
};

inline constexpr int kRecommendedAuthorLimit = 6;

// The six highest scores, highest first; works with a blank author id make no digest.
QList<RecommendedAuthorDigest> recommendedAuthorDigests(const QList<OnlineStoreWorkItem>& works);

}  // namespace quillory::online_store
