#pragma once
// "community-people": the people of the academy of the query value "cid",
// with "cname" under each name and "view" = "list" for the list layout.

#include "shell/app_route.h"

namespace quillory::app {

QWidget* buildCommunityPeopleRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
