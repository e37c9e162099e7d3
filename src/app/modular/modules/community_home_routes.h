#pragma once
// The community tab's root and the own-academies list as the router builds
// them: repositories, session, clipboard and toasts from the registry, the
// shared invite-code field, and the router above the page.

#include "shell/app_route.h"

namespace quillory::app {

// "community-home": the community home over the alliance page.
QWidget* buildCommunityHomeRoute(const AppRouteBuildContext& context);
// "community-mine": the signed-in user's academies.
QWidget* buildCommunityMineRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
