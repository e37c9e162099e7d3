/*
 * Filters, orders and counts an academy's submissions for its reviewers, and picks the texts for a
 * card. Filtering, sorting and counting rest on the status predicates isAwaitingReview and
 * isClosed, so a change to either moves submissions between segments and alters the order and the
 * counts together. The functions work on copies and leave the given list as it was.
 */
#include "features/submission/domain/submission_review_queue.h"

#include "core/text.h"
#include "features/submission/domain/submission_display_work.h"

#include <algorithm>

namespace quillory::submission {

bool reviewFilterMatches(ReviewFilterSegment segment, SubmissionStatus status) {
    switch (segment) {
        case ReviewFilterSegment::all: return true;
        case ReviewFilterSegment::pending: return isAwaitingReview(status);
        case ReviewFilterSegment::revision: return status == SubmissionStatus::revisionRequired;
        case ReviewFilterSegment::closed: return isClosed(status);
    }
    // Reached only for a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new segment is not handled.
    return false;
}

std::vector<SubmissionItem> reviewVisibleItems(const std::vector<SubmissionItem>& items, ReviewFilterSegment segment) {
    std::vector<SubmissionItem> visible;
    for (const SubmissionItem& item : items) {
        if (reviewFilterMatches(segment, item.status)) visible.push_back(item);
    }
    // Open items updated at 9 and 7 with closed ones at 5 and 8 come out as open 7, open 9, closed
    // 8, closed 5. The comparisons must stay strict, as the sort requires; items with equal times
    // then keep their incoming order.
    std::stable_sort(visible.begin(), visible.end(), [](const SubmissionItem& a, const SubmissionItem& b) {
        const bool aClosed = isClosed(a.status);
        const bool bClosed = isClosed(b.status);
        if (aClosed != bClosed) return !aClosed;
        return aClosed ? a.updatedAt > b.updatedAt : a.updatedAt < b.updatedAt;
    });
    return visible;
}

ReviewQueueCounts reviewQueueCounts(const std::vector<SubmissionItem>& items) {
    ReviewQueueCounts counts;
    counts.total = int(items.size());
    // This is wider than the pending segment, so the number can exceed the cards that segment
    // shows.
    counts.pending = int(std::count_if(items.begin(), items.end(),
                                       [](const SubmissionItem& item) { return !isClosed(item.status); }));
    return counts;
}

bool reviewTakesDecision(SubmissionStatus status) {
    return status == SubmissionStatus::draft || isAwaitingReview(status);
}

ReviewCardText reviewCardTextOf(const SubmissionItem& submission) {
    ReviewCardText card;
    card.title = snapshotString(submission.snapshot, "title").value_or(submission.work.title);
    for (const char* key : {"authorName", "author", "penName"}) {
        if (const json::Json* value = json::presentMember(submission.snapshot, key)) {
            card.author = text::trimmed(json::textForm(*value));
            // The first present key ends the search even when its text is blank: a blank
            // "authorName" beside a filled "author" leads to the submitter's name below.
            break;
        }
    }
    if (card.author.isEmpty()) card.author = text::trimmed(submission.submitterName.value_or(QString()));
    card.summary = snapshotString(submission.snapshot, "summary");
    card.coverUrl = snapshotString(submission.snapshot, "coverUrl");
    card.article = submission.work.kind == u"article";
    return card;
}

}  // namespace quillory::submission
