#pragma once
// Builds the desktop workspace shell around the router's view: its router,
// the services it reads from the registry and the pages of its dialogs.

#include <memory>

class QWidget;

namespace quillory::app {

class AppRegistry;
class AppRouterView;
struct AppRouterTexts;

// modules: whose pages the utility panels and the submission dialog show; none keeps them closed.
QWidget* createDesktopWorkspaceShell(AppRouterView& view, QWidget* branchArea,
                                     std::shared_ptr<const AppRegistry> modules, const AppRouterTexts& texts);

}  // namespace quillory::app
