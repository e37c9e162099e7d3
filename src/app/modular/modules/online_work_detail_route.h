#pragma once
// "online-work-detail" ("/work/:storeItemId") as the community module builds
// it: the store, the session identity's id at build time, the saved reading
// place and the comment sheet when their services are registered, behind
// the detail back action that falls back to the community home.

#include "shell/app_route.h"

namespace quillory::app {

QWidget* buildOnlineWorkDetailRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
