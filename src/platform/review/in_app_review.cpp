/*
 * Answers a store request with InAppReviewUnavailableError.
 */
#include "platform/review/in_app_review.h"

namespace quillory::platform {

QCoro::Task<void> UnavailableInAppReview::openStoreListing(InAppReviewListing) {
    throw InAppReviewUnavailableError();
    // Never reached, but it makes the body a coroutine, so the error travels in the task.
    co_return;
}

}  // namespace quillory::platform
