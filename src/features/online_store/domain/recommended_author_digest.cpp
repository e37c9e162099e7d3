/*
 * Collects works per author, reduces each group to one digest, then ranks and cuts the result. The
 * groups hold pointers into the caller's list, which stays unchanged during the call, so no work
 * is copied.
 */
#include "features/online_store/domain/recommended_author_digest.h"

#include "core/text.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quillory::online_store {

QList<RecommendedAuthorDigest> recommendedAuthorDigests(const QList<OnlineStoreWorkItem>& works) {
    // Groups in the order of their first appearance.
    std::vector<std::vector<const OnlineStoreWorkItem*>> groups;
    // Maps an author to an index and not to a pointer, because groups may move its elements when
    // it grows.
    QHash<QString, std::size_t> groupOf;
    for (const OnlineStoreWorkItem& work : works) {
        if (text::isBlank(work.authorId)) continue;
        const auto found = groupOf.constFind(work.authorId);
        if (found == groupOf.cend()) {
            groupOf.insert(work.authorId, groups.size());
            groups.push_back({&work});
        } else {
            groups[*found].push_back(&work);
        }
    }
    QList<RecommendedAuthorDigest> digests;
    digests.reserve(qsizetype(groups.size()));
    for (const std::vector<const OnlineStoreWorkItem*>& group : groups) {
        const auto weight = [](const OnlineStoreWorkItem* work) {
            return work->viewCount + 3 * work->favoriteCount;
        };
        // A group is created with its first work, so there is always a maximum to dereference. On
        // a tie the earlier work wins. 100 views with 10 favourites weigh 130 and beat 120 views
        // with none.
        const OnlineStoreWorkItem* top =
            *std::max_element(group.begin(), group.end(),
                              [&weight](const OnlineStoreWorkItem* a, const OnlineStoreWorkItem* b) {
                                  return weight(a) < weight(b);
                              });
        qint64 score = 0;
        for (const OnlineStoreWorkItem* work : group) score += work->viewCount + work->favoriteCount;
        digests.append({top->authorId, top->authorName, int(group.size()), top->title, score});
    }
    // The stable sort keeps equal scores in order of first appearance; the cut has to come after
    // it.
    std::stable_sort(
        digests.begin(), digests.end(),
        [](const RecommendedAuthorDigest& a, const RecommendedAuthorDigest& b) { return a.score > b.score; });
    if (digests.size() > kRecommendedAuthorLimit) digests.resize(kRecommendedAuthorLimit);
    return digests;
}

}  // namespace quillory::online_store
