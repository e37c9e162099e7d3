#pragma once
// The forum article page as the router builds it: the forum, academy and
// comment repositories from the registry, the editor sheet, and the detail
// return to "/community-home".

#include "shell/app_route.h"

namespace quillory::app {

// "community-forum-article": the article of the path parameter "articleId".
QWidget* buildForumArticleRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
