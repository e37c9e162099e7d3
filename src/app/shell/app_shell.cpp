/*
 * Stacks the routed page and a bottom toolbar, the page filling the widget and the toolbar lying
 * over it. The router view's synced signal drives refresh and the badge source's changed signal
 * drives refreshBadge. Taps only steer the router; the selection follows through refresh. Toolbar
 * positions are indexes into visibleShellTabs(), so both must keep the same order and length.
 */
#include "app/shell/app_shell.h"

#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "app/shell/app_shell_badge_source.h"
#include "app/shell/app_shell_tabs.h"
#include "app/shell/app_shell_toolbar.h"
#include "shell/shell_chrome_scope.h"

#include <QDir>
#include <QResizeEvent>

namespace quillory::app {
namespace {

// Without an asset folder the icon is null, and the toolbar then shows the label alone.
QIcon tabIcon(const AppShellOptions& options, const AppShellTab& tab) {
    if (options.assetFolder.isEmpty()) {
        return QIcon();
    }
    return QIcon(QDir(options.assetFolder).filePath(QStringLiteral("icon/shell_navigation/%1.svg").arg(tab.icon)));
}

}  // namespace

// badges_ reads the member options_, not the moved-from parameter. This relies on options_ being
// declared before badges_.
AppShell::AppShell(AppRouterView& view, QWidget* branchArea, AppShellOptions options)
    : QWidget(&view), router_(view.router()), options_(std::move(options)), branchArea_(branchArea),
      badges_(options_.badges) {
    setObjectName(QStringLiteral("appShell"));
    branchArea_->setParent(this);
    scope_ = new ShellChromeScope(branchArea_);
    std::vector<AppShellToolbarTab> tabs;
    for (const AppShellTab& tab : visibleShellTabs()) {
        tabs.push_back({tab.branch, tabIcon(options_, tab), options_.texts.text(tab.labelKey), tab.usesBadge});
    }
    toolbar_ = new AppShellToolbar(std::move(tabs), this);
    connect(toolbar_, &AppShellToolbar::tapped, this, &AppShell::tap);
    connect(&view, &AppRouterView::synced, this, &AppShell::refresh);
    if (badges_ != nullptr) {
        connect(badges_, &AppShellBadgeSource::changed, this, &AppShell::refreshBadge);
    }
    // Sets the first state directly, without waiting for a signal; both calls need the toolbar and
    // the scope to exist.
    refresh();
    refreshBadge();
}

// isHidden tells whether the toolbar itself was hidden. isVisible would also be false while the
// window is not yet shown.
bool AppShell::isToolbarShown() const { return !toolbar_->isHidden(); }

void AppShell::refresh() {
    const QString path = router_.currentPath();
    const int branch = router_.currentBranch();
    const int position = visibleTabPosition(branch);
    const bool atTabRoot = std::any_of(visibleShellTabs().cbegin(), visibleShellTabs().cend(),
                                       [&](const AppShellTab& tab) { return tab.rootLocation == path; });
    // Both conditions must hold. On "/mine" in branch 4 the toolbar shows; a page with another
    // path in that branch hides it, though position is still 2.
    const bool shown = atTabRoot && position >= 0;
    // Labels are read again so they follow the current language.
    for (int i = 0; i < toolbar_->count(); ++i) {
        toolbar_->item(i)->setText(options_.texts.text(visibleShellTabs()[static_cast<std::size_t>(i)].labelKey));
    }
    toolbar_->setVisible(shown);
    toolbar_->setSelectedPosition(position);
    // The overlap counts the system inset as well, because the toolbar sits above that inset. It
    // falls to 0 when the toolbar is hidden.
    scope_->setBottomOverlap(shown ? options_.bottomViewPadding + AppShellToolbar::kHeight : 0);
    placeToolbar();
}

void AppShell::refreshBadge() {
    const std::optional<QString> badge =
        badges_ != nullptr ? mineTabBadgeText(badges_->unreadCount(), badges_->updateDotShown()) : std::nullopt;
    // Every item is given the badge; those built without a badge label ignore it.
    for (int position = 0; position < toolbar_->count(); ++position) {
        toolbar_->item(position)->setBadge(badge);
    }
}

void AppShell::tap(int position) {
    const std::vector<AppShellTab>& tabs = visibleShellTabs();
    if (position < 0 || position >= static_cast<int>(tabs.size())) {
        return;
    }
    const AppShellTab& tab = tabs[static_cast<std::size_t>(position)];
    // A tap on the current tab goes through switchBranch, while another tab is opened by its root
    // location.
    if (tab.branch == router_.currentBranch()) {
        router_.switchBranch(tab.branch);
    } else {
        router_.go(tab.rootLocation);
    }
}

void AppShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page runs behind the toolbar; its lists read the overlap from the scope.
    branchArea_->setGeometry(rect());
    // The toolbar is placed by hand, not by a layout, so it must follow every resize.
    placeToolbar();
}

void AppShell::placeToolbar() {
    // With a height of 800 and an inset of 34, the toolbar's lower edge lies at 766.
    const int bottom = height() - static_cast<int>(options_.bottomViewPadding);
    toolbar_->setGeometry(0, bottom - AppShellToolbar::kHeight, width(), AppShellToolbar::kHeight);
    // Keeps the toolbar above the page, which covers the same area.
    toolbar_->raise();
}

}  // namespace quillory::app

#include "moc_app_shell.cpp"
