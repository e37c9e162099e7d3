#pragma once
// The phone shell: the routed page with a bottom toolbar of tabs on the root
// page of each visible tab; pages pushed above a tab root fill the screen.

#include "app/router/app_router_texts.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillory::app {

class AppRegistry;
class AppRouter;
class AppRouterView;
class AppShellBadgeSource;
class AppShellToolbar;
class ShellChromeScope;

struct AppShellOptions {
    AppRouterTexts texts;
    // The modules whose pages the desktop's utility panels and dialogs show; none: those stay closed.
    std::shared_ptr<const AppRegistry> modules;
    QString assetFolder;                     // holds "icon/shell_navigation/<name>.svg"
    AppShellBadgeSource* badges = nullptr;  // none: the mine tab has no badge
    double bottomViewPadding = 0;            // the system's bottom inset
};

class AppShell : public QWidget {
    Q_OBJECT

public:
    AppShell(AppRouterView& view, QWidget* branchArea, AppShellOptions options);

    bool isToolbarShown() const;
    AppShellToolbar* toolbar() const { return toolbar_; }
    ShellChromeScope* chromeScope() const { return scope_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshBadge();
    void tap(int position);
    void placeToolbar();

    AppRouter& router_;
    AppShellOptions options_;
    QWidget* branchArea_;
    ShellChromeScope* scope_;
    AppShellToolbar* toolbar_;
    QPointer<AppShellBadgeSource> badges_;
};

}  // namespace quillory::app
