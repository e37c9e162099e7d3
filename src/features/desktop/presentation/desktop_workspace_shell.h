#pragma once
// The desktop frame around every page: the top bar with the home tab and up
// to three work tabs, and below it either the bookshelf home, the kept-alive
// workspace of the active work (its frame with the work's page stack), or the
// page of any other route. Sign-in pages open over it and keep the workspace
// behind them.

#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/desktop/presentation/desktop_shell_commands.h"
#include "features/desktop/presentation/desktop_workspace_shell_state.h"

#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace quillory::app {
class DesktopShellRouter;
class ShellChromeScope;
}  // namespace quillory::app

namespace quillory::settings {
class AppSettingsNotifier;
class AppUpdateInstaller;
}  // namespace quillory::settings

namespace quillory::desktop {

class DesktopBookmarkBar;
class DesktopShellLifecycle;
class DesktopImmersiveExitButton;
class DesktopWorkRouteCache;
struct DesktopWorkRouteEntry;
struct DesktopWorkRouteState;
class DesktopUpdateInstaller;
class DesktopWorkWorkspaceFrame;

// What the composition root hands the shell.
struct DesktopWorkspaceShellInputs {
    // The tabs' and workspaces' services; no route cache keeps no work pages.
    DesktopWorkspaceShellServices services;
    // The dialogs' and panels' pages.
    DesktopShellContentBuilders content;
    // What the bookshelf home reads; the shell adds its repository, preferences,
    // toast and actions. Without a repository there is no bookshelf home.
    DesktopBookshelfHomeInputs home;
    // The language the tray follows; none: it keeps its first.
    std::shared_ptr<settings::AppSettingsNotifier> settings;
    // Saves every open work before it hands over; none: no installer.
    std::shared_ptr<settings::AppUpdateInstaller> updateInstaller;
    // The window property by which the host's own close means exit.
    QByteArray exitCloseProperty;
    // Awaited before the application ends (not when it hides to the tray).
    std::function<QCoro::Task<void>()> beforeExit;
};

class DesktopWorkspaceShell final : public QFrame {
    Q_OBJECT

public:
    DesktopWorkspaceShell(std::unique_ptr<app::DesktopShellRouter> router, QWidget* branchArea,
                          DesktopWorkspaceShellInputs inputs, QWidget* parent);
    ~DesktopWorkspaceShell() override;

    app::ShellChromeScope* chromeScope() const { return scope_; }
    DesktopWorkspaceShellState& state() const { return *state_; }
    DesktopBookmarkBar* bar() const { return bar_; }
    DesktopShellCommands& commands() const { return *commands_; }
    // Exit, tray and window state; null until the shell first shows in its window.
    DesktopShellLifecycle* lifecycle() const { return lifecycle_; }
    // The kept-alive workspace of a work; null without a tab.
    DesktopWorkWorkspaceFrame* frameOf(const QString& workId) const;
    // The focus scope of a work's tab.
    QWidget* scopeOf(const QString& workId) const;
    // Null until the bookshelf is first shown.
    DesktopBookshelfHome* bookshelf() const { return home_; }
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
    void updateFrame(DesktopWorkWorkspaceFrame& frame, const QString& chapterId, bool opensLastChapter);
    void hostLegacyWorkspace(WorkSpace* current, const DesktopWorkRouteState& route);
    void forwardWorkStackChange(const std::vector<DesktopWorkRouteEntry>& before,
                                const std::vector<DesktopWorkRouteEntry>& after);
    void placeOverlays();
    void startLifecycle();

    std::unique_ptr<app::DesktopShellRouter> router_;
    QWidget* branchArea_;
    app::ShellChromeScope* scope_;
    std::shared_ptr<DesktopWorkRouteCache> cache_;
    std::shared_ptr<settings::AppSettingsNotifier> settings_;
    std::shared_ptr<settings::AppUpdateInstaller> installer_;
    QByteArray exitCloseProperty_;
    std::function<QCoro::Task<void>()> beforeExit_;
    std::unique_ptr<DesktopWorkspaceShellState> state_;
    DesktopShellCommands* commands_ = nullptr;
    DesktopShellLifecycle* lifecycle_ = nullptr;
    std::shared_ptr<DesktopUpdateInstaller> updateInstaller_;
    DesktopBookmarkBar* bar_ = nullptr;
    QStackedLayout* content_ = nullptr;
    QStackedWidget* workspaces_ = nullptr;
    QHash<QString, std::shared_ptr<WorkSpace>> spaces_;
    DesktopBookshelfHome* home_ = nullptr;
    // What the bookshelf is built from when it first shows; null once it is, or without a library.
    std::unique_ptr<DesktopBookshelfHomeInputs> homeInputs_;
    QWidget* pending_ = nullptr;
    // Without a route cache: the current work's frame around the router's page.
    DesktopWorkWorkspaceFrame* legacyFrame_ = nullptr;
    DesktopImmersiveExitButton* exitButton_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace quillory::desktop
