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

// "community-cooperation-console": the promotion console of the academy of the path parameter "id".
QWidget* buildCommunityCooperationConsoleRoute(const AppRouteBuildContext& context);
// "community-public-cooperation": the cooperation page of the path parameter "inviteCode"; no sign-in needed.
QWidget* buildCommunityPublicCooperationRoute(const AppRouteBuildContext& context);
// "community-console": the management hub of the academy of the path parameter "id".
QWidget* buildCommunityConsoleRoute(const AppRouteBuildContext& context);
// "academy-master": the signed-in user's academy master centre.
QWidget* buildAcademyMasterRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
