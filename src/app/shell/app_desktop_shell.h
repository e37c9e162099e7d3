#pragma once
// Builds the desktop workspace shell around the router's view: its router,
// the services it reads from the registry and the pages of its dialogs.

#include "features/desktop/presentation/desktop_work_graph_panel.h"
#include "features/desktop/presentation/desktop_work_info_panels.h"

#include <memory>

class QWidget;

namespace quillory::app {

class AppRegistry;
class AppRouterView;
class AppServiceRegistry;
struct AppRouterTexts;

// The chapter analysis panel's detail: the sheet's widget in the panel, with
// neither edit-prose, nor a prose draft, nor titles; "Summarize from prose"
// opens the AI panel when the registry has it.
desktop::DesktopChapterDetailBuilder desktopChapterDetailBuilder(
    std::shared_ptr<AppServiceRegistry> registry);
// A graph panel's page: the embedded design graph page with the panel's
// title and close action; its notices are the toast service's and its chapter
// sheets reach the AI panel. Empty without a workspace.
desktop::DesktopGraphPageBuilder desktopGraphPageBuilder(std::shared_ptr<AppServiceRegistry> registry);

// modules: whose pages the utility panels and the submission dialog show; none keeps them closed.
QWidget* createDesktopWorkspaceShell(AppRouterView& view, QWidget* branchArea,
                                     std::shared_ptr<const AppRegistry> modules, const AppRouterTexts& texts);

}  // namespace quillory::app
