#pragma once
// The router's widgets inside the frame that the platform calls for: the
// phone shell with its tabs, or on a desktop build the desktop frame.

#include "app/shell/app_shell.h"

namespace quillory::app {

class AppRouter;
class AppRouterView;

AppRouterView* createAppRouterView(AppRouter& router, AppShellOptions options, QWidget* parent = nullptr);

}  // namespace quillory::app
