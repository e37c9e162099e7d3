#pragma once
// The store's and the community's author and search pages as the router
// builds them: the repositories and stores from the registry, the router
// above the page for their navigation.

#include "features/community/presentation/community_work_tabs.h"
#include "features/reader/presentation/reading_home_page.h"
#include "shell/app_route.h"

namespace quillory::app {

class AppServiceRegistry;

// "community-search": academies, or works when the query value "tab" is "recommend".
QWidget* buildCommunitySearchRoute(const AppRouteBuildContext& context);
// "reading-search": always works, with the same services and history.
QWidget* buildReadingSearchRoute(const AppRouteBuildContext& context);

// The reading home's three screens over the store repository: the storefront, the followed
// authors' works and the reading history.
reader::ReadingHomeScreens readingHomeScreens(const AppRouteBuildContext& context);
// "reading-home" (its search button opens "reading-search") and "mine-reading" (without one).
QWidget* buildReadingHomeRoute(const AppRouteBuildContext& context, bool withSearch);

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
// "community-works": the works of the academy of the query value "cid", in
// a list when "view" is "list", else in the grid.
QWidget* buildCommunityWorksRoute(const AppRouteBuildContext& context);

// The academy page's works and featured tabs over the registered store, with
// the library covers, the comment panel and the routes above the page.
community::CommunityWorkTabsFactory communityWorkTabsFactory(AppServiceRegistry& registry);

}  // namespace quillory::app
