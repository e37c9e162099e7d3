/*
 * Stacks the routed branch area and a slot for work pages in one layout, and picks between them
 * each time the router view reports a sync. refresh() reads the top page of the current branch; if
 * its entry is a cached work route and the cache has a page for that exact location, that page
 * goes into the slot, otherwise the branch area shows.
 */
#include "app/shell/app_desktop_shell_frame.h"

#include "app/desktop/desktop_work_route_cache.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "shell/shell_chrome_scope.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillory::app {

AppDesktopShellFrame::AppDesktopShellFrame(AppRouterView& view, QWidget* branchArea)
    : QFrame(&view), router_(view.router()), branchArea_(branchArea) {
    setObjectName(QStringLiteral("desktopShellFrame"));
    setFrameShape(QFrame::NoFrame);
    scope_ = new ShellChromeScope(this, 0);
    workSlot_ = new QWidget(this);
    workSlot_->setObjectName(QStringLiteral("desktopWorkPageSlot"));
    auto* slotLayout = new QVBoxLayout(workSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    layout_ = new QStackedLayout(this);
    // Added first, so the stacked layout makes it current: the routed page shows until the first
    // sync.
    layout_->addWidget(branchArea_);
    layout_->addWidget(workSlot_);
    connect(&view, &AppRouterView::synced, this, &AppDesktopShellFrame::refresh);
}

void AppDesktopShellFrame::refresh() {
    QWidget* cached = nullptr;
    // The branch's page, not a sign-in dialog above it: the work stays visible behind the dialog.
    const std::vector<AppRoutePage>& stack = router_.branchStack(router_.currentBranch());
    const AppRoutePage* page = stack.empty() ? nullptr : &stack.back();
    if (page != nullptr && page->entry != nullptr && page->entry->cachedWorkRoute &&
        router_.registry().contains<DesktopWorkRouteCache>()) {
        const auto cache = router_.registry().get<DesktopWorkRouteCache>();
        if (const auto* entries = cache->entries(page->state.pathParameter(QStringLiteral("workId")))) {
            for (const DesktopWorkRouteEntry& entry : *entries) {
                // Compared by full location because one work can have several cached pages.
                if (entry.location == page->state.location) {
                    cached = entry.page;
                }
            }
        }
    }
    // The QPointer reads null if the page was deleted since the last sync, so only a living page
    // is hidden, and an unchanged one is left alone.
    if (workPage_ != nullptr && workPage_ != cached) {
        // The cache still owns it; it only leaves the slot.
        workPage_->hide();
        workSlot_->layout()->removeWidget(workPage_);
    }
    workPage_ = cached;
    if (cached != nullptr) {
        if (cached->parentWidget() != workSlot_) {
            cached->setParent(workSlot_);
            workSlot_->layout()->addWidget(cached);
        }
        cached->show();
        layout_->setCurrentWidget(workSlot_);
    } else {
        layout_->setCurrentWidget(branchArea_);
    }
}

}  // namespace quillory::app

#include "moc_app_desktop_shell_frame.cpp"
