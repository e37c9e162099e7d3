#pragma once
// The academy management pages as the router builds them: the repositories,
// the session, the preferences and the toasts from the registry, and the
// router above the page for its navigation.

#include "shell/app_route.h"

namespace quillory::app {

// "community-add-edit": creates an academy, or edits the one of the query value "id".
QWidget* buildCommunityAddEditRoute(const AppRouteBuildContext& context);

// "community-verification": the verification of the academy of the path parameter "id".
QWidget* buildCommunityVerificationRoute(const AppRouteBuildContext& context);
// "community-verification-review": the reviewers' queue.
QWidget* buildCommunityVerificationReviewRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
