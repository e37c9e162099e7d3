#pragma once
// The store's and the community's author and search pages as the router
// builds them: the repositories and stores from the registry, the router
// above the page for their navigation.

#include "shell/app_route.h"

namespace quillory::app {

// "community-search": academies, or works when the query value "tab" is "recommend".
QWidget* buildCommunitySearchRoute(const AppRouteBuildContext& context);
// "reading-search": always works, with the same services and history.
QWidget* buildReadingSearchRoute(const AppRouteBuildContext& context);

// "community-author-profile": the author of the path parameter "authorId";
// "returnTo" = "/invite" sends back there when nothing is below.
QWidget* buildCommunityAuthorProfileRoute(const AppRouteBuildContext& context);
// "community-author-follow": the followers of "authorId", or whom the author follows with "tab" =
// "following".
QWidget* buildCommunityAuthorFollowRoute(const AppRouteBuildContext& context);

// "community-follow": the works of the followed authors and the favourites.
QWidget* buildCommunityFollowRoute(const AppRouteBuildContext& context);
// "community-history": the works read lately, with the page's own app bar.
QWidget* buildCommunityHistoryRoute(const AppRouteBuildContext& context);
// The same page; embedded (as the reading home holds it) it is the body alone, without the app bar.
QWidget* buildCommunityHistoryPage(const AppRouteBuildContext& context, bool embedded);

}  // namespace quillory::app
