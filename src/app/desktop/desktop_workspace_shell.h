#pragma once
// The desktop frame around every page: the top bar with the home tab and up
// to three work tabs, and below it either the bookshelf home, the kept-alive
// workspace of the active work (its frame with the work's page stack), or the
// page of any other route. Sign-in pages open over it and keep the workspace
// behind them.

#include "app/router/app_router_texts.h"

#include <QFrame>
#include <QHash>
#include <QPointer>

#include <memory>

class QStackedLayout;
class QStackedWidget;

namespace quillory::desktop {
class DesktopBookshelfHome;
class DesktopBookmarkBar;
class DesktopShellCommands;
class DesktopShellLifecycle;
struct DesktopShellContentBuilders;
class DesktopImmersiveExitButton;
class DesktopWorkRouteCache;
struct DesktopWorkRouteState;
class DesktopWorkspaceShellState;
class DesktopUpdateInstaller;
class DesktopWorkWorkspaceFrame;
}

namespace quillory::app {

class AppRegistry;
class AppRouter;
class AppRouterView;
class ShellChromeScope;

class DesktopWorkspaceShell final : public QFrame {
    Q_OBJECT

public:
    // modules: whose pages the utility panels and the submission dialog show; none keeps them closed.
    DesktopWorkspaceShell(AppRouterView& view, QWidget* branchArea, std::shared_ptr<const AppRegistry> modules = {},
                          AppRouterTexts texts = {});
    ~DesktopWorkspaceShell() override;

    ShellChromeScope* chromeScope() const { return scope_; }
    desktop::DesktopWorkspaceShellState& state() const { return *state_; }
    desktop::DesktopBookmarkBar* bar() const { return bar_; }
    desktop::DesktopShellCommands& commands() const { return *commands_; }
    // Exit, tray and window state; null until the shell first shows in its window.
    desktop::DesktopShellLifecycle* lifecycle() const { return lifecycle_; }
    // The kept-alive workspace of a work; null without a tab.
    desktop::DesktopWorkWorkspaceFrame* frameOf(const QString& workId) const;
    // The focus scope of a work's tab.
    QWidget* scopeOf(const QString& workId) const;
    desktop::DesktopBookshelfHome* bookshelf() const { return home_; }
    // What the content area shows now: the routed page's area, a work's scope or the bookshelf.
    QWidget* shownContent() const;
    // The kept page of the work on show; none while another page shows.
    QWidget* shownWorkPage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct WorkSpace;

    void followRouter();
    // Where the shell and its frames move the router; a refused location is reported, not thrown.
    void navigateTo(const QString& location);
    void refresh();
    void refreshBar();
    void refreshWorkspaces();
    void syncWorkSpace(WorkSpace& space, bool current, const QString& workspaceLocation);
    void updateFrame(desktop::DesktopWorkWorkspaceFrame& frame, const QString& chapterId, bool opensLastChapter);
    void hostLegacyWorkspace(WorkSpace* current, const desktop::DesktopWorkRouteState& route);
    void placeOverlays();
    void startLifecycle();
    desktop::DesktopShellContentBuilders contentBuilders(std::shared_ptr<const AppRegistry> modules, AppRouterTexts texts);

    AppRouter& router_;
    QWidget* branchArea_;
    ShellChromeScope* scope_;
    std::shared_ptr<desktop::DesktopWorkRouteCache> cache_;
    std::unique_ptr<desktop::DesktopWorkspaceShellState> state_;
    desktop::DesktopShellCommands* commands_ = nullptr;
    desktop::DesktopShellLifecycle* lifecycle_ = nullptr;
    std::shared_ptr<desktop::DesktopUpdateInstaller> updateInstaller_;
    desktop::DesktopBookmarkBar* bar_ = nullptr;
    QStackedLayout* content_ = nullptr;
    QStackedWidget* workspaces_ = nullptr;
    QHash<QString, std::shared_ptr<WorkSpace>> spaces_;
    desktop::DesktopBookshelfHome* home_ = nullptr;
    QWidget* pending_ = nullptr;
    // Without a route cache: the current work's frame around the router's page.
    desktop::DesktopWorkWorkspaceFrame* legacyFrame_ = nullptr;
    desktop::DesktopImmersiveExitButton* exitButton_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace quillory::app
