#pragma once
// An academy's review queue as its reviewers see it: the four filter
// segments, the order of the cards (the oldest open submission first, then
// the closed ones newest first), the queue's counts, and what a card shows of
// the submitted work.

#include "features/submission/domain/submission_item.h"

#include <QString>

#include <vector>

namespace quillory::submission {

enum class ReviewFilterSegment { all, pending, revision, closed };

inline constexpr ReviewFilterSegment kReviewFilterSegments[] = {
    ReviewFilterSegment::all, ReviewFilterSegment::pending, ReviewFilterSegment::revision,
    ReviewFilterSegment::closed};

// pending: submitted, reviewing and resubmitted; revision: revisionRequired;
// closed: approved, rejected and withdrawn.
bool reviewFilterMatches(ReviewFilterSegment segment, SubmissionStatus status);

// The submissions the segment matches, open before closed; open ones least
// recently updated first, closed ones most recently updated first.
std::vector<SubmissionItem> reviewVisibleItems(const std::vector<SubmissionItem>& items, ReviewFilterSegment segment);

struct ReviewQueueCounts {
    int pending = 0;  // every open submission, drafts and revisions included
    int total = 0;
};
ReviewQueueCounts reviewQueueCounts(const std::vector<SubmissionItem>& items);

// draft, submitted, reviewing and resubmitted take a decision.
bool reviewTakesDecision(SubmissionStatus status);

struct ReviewCardText {
    QString title;
    QString author;
    std::optional<QString> summary;
    std::optional<QString> coverUrl;
    bool article = false;
};
// The snapshot's title, else the work's; the snapshot's "authorName",
// "author" or "penName" (the first present), else the submitter's name.
ReviewCardText reviewCardTextOf(const SubmissionItem& submission);

}  // namespace quillory::submission
