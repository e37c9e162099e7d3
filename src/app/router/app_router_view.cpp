/*
 * Turns the router's page stacks into widgets. Control comes in through the navigated signal: sync
 * compares the page keys of the branch stacks and the root stack with the widgets already there,
 * builds what is new, removes what is gone and then emits synced. contents_ maps a key to its
 * built content through a QPointer, so a destroyed widget reads as null. A cached work page is the
 * exception: its real widget lives in DesktopWorkRouteCache, and contents_ holds an empty
 * placeholder for it.
 */
#include "app/router/app_router_view.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/diagnostics/app_diagnostics.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_auth_modal_layer.h"
#include "app/router/app_page_stack.h"
#include "app/router/app_route_error_page.h"
#include "app/router/app_route_transitions.h"
#include "app/shell/app_edge_back_gesture.h"

#include <QResizeEvent>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::app {

AppRouterView::AppRouterView(AppRouter& router, AppRouterViewOptions options, QWidget* parent)
    : QWidget(parent), router_(router), options_(std::move(options)) {
    setObjectName(QStringLiteral("appRouterView"));
    // Filled in here so that buildContent can call it without a check; calling an empty
    // std::function would throw from inside its catch block.
    if (!options_.reportBuildError) {
        options_.reportBuildError = [](const std::exception_ptr& error) {
            AppDiagnostics::logUncaught(error, QStringLiteral("ui"));
        };
    }
    branchArea_ = new QStackedWidget(this);
    branchArea_->setObjectName(QStringLiteral("appBranchArea"));
    for (int branch = 0; branch < router_.table().branchCount(); ++branch) {
        auto* navigator = new AppPageStack(branchArea_);
        navigator->setObjectName(QStringLiteral("appBranchNavigator%1").arg(branch));
        branchArea_->addWidget(navigator);
        navigators_.push_back(navigator);
    }
    // The shell builder runs before the first sync: the navigators exist but hold no pages, and
    // shell() is not set yet, so the builder must not read it.
    shell_ = options_.shell ? options_.shell(*this, branchArea_) : branchArea_;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

    router_.setPopApproval([this](const AppRoutePage& page) {
        auto* guard = dynamic_cast<AppRoutePopGuard*>(contents_.value(page.key).data());
        return guard == nullptr || guard->allowsPop();
    });
    connect(&router_, &AppRouter::navigated, this, &AppRouterView::sync);
    // The router navigated in its own constructor, before this connection existed, so the first
    // state is pulled in by hand. shownBranch_ is still -1 here, so no page arrives with a
    // transition.
    sync(AppNavigation::Go);
}

// The approval captures this view, and the router outlives it, so it has to be cleared or a later
// maybePop would call into a destroyed object.
AppRouterView::~AppRouterView() { router_.setPopApproval({}); }

AppPageStack* AppRouterView::navigator(int branch) const { return navigators_.at(static_cast<std::size_t>(branch)); }

QWidget* AppRouterView::contentOf(quint64 key) const { return contents_.value(key).data(); }

AppRouter* AppRouterView::routerAbove(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const auto* view = qobject_cast<const AppRouterView*>(w)) return &view->router();
    }
    return nullptr;
}

QWidget* AppRouterView::rootLayerOf(quint64 key) const {
    for (const RootLayer& layer : rootLayers_) {
        if (layer.key == key) {
            return layer.widget;
        }
    }
    return nullptr;
}

void AppRouterView::sync(AppNavigation kind) {
    // Built before: the replace kept this page, which takes the new location in place.
    const AppRoutePage* top = router_.currentPage();
    // Has to be worked out before the branches are synced: building a page inserts its key into
    // contents_, so afterwards a new page would look like a kept one and get its location twice.
    const bool relocated = kind == AppNavigation::Replace && top != nullptr && contents_.contains(top->key);
    for (int branch = 0; branch < static_cast<int>(navigators_.size()); ++branch) {
        syncBranch(branch, kind);
    }
    branchArea_->setCurrentIndex(router_.currentBranch());
    // Updated only after the loop, because syncBranch compares against the branch that was on show
    // before this navigation.
    shownBranch_ = router_.currentBranch();
    syncRoot();
    // Drops the keys whose widgets have been destroyed. A widget still waiting for deleteLater is
    // not null yet and goes in a later sync.
    for (auto it = contents_.begin(); it != contents_.end();) {
        it = it->isNull() ? contents_.erase(it) : std::next(it);
    }
    if (relocated) {
        relocate(*top);
    }
    Q_EMIT synced();
}

void AppRouterView::syncBranch(int branch, AppNavigation kind) {
    AppPageStack* navigator = navigators_[static_cast<std::size_t>(branch)];
    const std::vector<AppRoutePage>& stack = router_.branchStack(branch);
    const bool visible = branch == router_.currentBranch() && router_.rootStack().empty();
    // A new page arrives with its transition when pushed, or when a go replaced the
    // page on show; a tab switch shows the other branch as it is, and a replace
    // puts its page in place.
    const bool arrives = kind == AppNavigation::Push || (kind == AppNavigation::Go && branch == shownBranch_);
    QWidget* oldTop = navigator->topPage();

    QSet<quint64> live;
    bool topIsNew = false;
    for (const AppRoutePage& page : stack) {
        live.insert(page.key);
        if (!navigator->contains(page.key)) {
            navigator->addPage(page.key, buildHolder(page));
            topIsNew = &page == &stack.back();
        }
    }
    // Removed first: a popped page slides out above the page it uncovers.
    for (quint64 key : navigator->keys()) {
        if (!live.contains(key)) {
            // A page slides out only when a pop takes the visible top; pages removed from deeper
            // down, from a hidden branch or under a root page get no animation.
            const bool wasTop = navigator->page(key) == oldTop;
            navigator->removePage(key, kind == AppNavigation::Pop && visible && wasTop);
        }
    }
    if (!stack.empty()) {
        const AppRoutePage& top = stack.back();
        const bool placeholder = top.entry != nullptr && top.entry->cachedWorkRoute;
        // With oldTop null the navigator was empty, so its first page appears without a
        // transition; so does a cached work route, whose widget here is only a placeholder.
        navigator->showTop(top.key, arrives && visible && topIsNew && !placeholder && oldTop != nullptr);
    }
}

void AppRouterView::syncRoot() {
    const std::vector<AppRoutePage>& stack = router_.rootStack();
    QSet<quint64> live;
    for (const AppRoutePage& page : stack) {
        live.insert(page.key);
    }
    // Layers whose page has left go before new ones are built. A sign-in dialog fades out and
    // closes itself; any other layer is hidden at once but deleted later, since this call may come
    // from a handler inside that very widget.
    for (auto it = rootLayers_.begin(); it != rootLayers_.end();) {
        if (live.contains(it->key)) {
            ++it;
            continue;
        }
        if (auto* modal = qobject_cast<AppAuthModalLayer*>(it->widget.data())) {
            modal->fadeOutAndClose();
        } else if (it->widget != nullptr) {
            it->widget->hide();
            it->widget->deleteLater();
        }
        it = rootLayers_.erase(it);
    }
    for (const AppRoutePage& page : stack) {
        if (rootLayerOf(page.key) != nullptr) {
            continue;
        }
        RootLayer layer;
        layer.key = page.key;
        layer.modal = page.entry != nullptr && page.entry->authModal;
        if (layer.modal) {
            QWidget* content = buildContent(page, this);
            contents_.insert(page.key, content);
            auto* modal = new AppAuthModalLayer(content, this);
            modal->setGeometry(rect());
            modal->show();
            modal->fadeIn();
            layer.widget = modal;
        } else {
            QWidget* holder = buildHolder(page);
            holder->setParent(this);
            holder->setAutoFillBackground(true);
            holder->setGeometry(rect());
            holder->show();
            layer.widget = holder;
        }
        rootLayers_.push_back(layer);
    }
    for (const RootLayer& layer : rootLayers_) {
        if (layer.widget != nullptr) {
            layer.widget->raise();
        }
    }
}

void AppRouterView::relocate(const AppRoutePage& page) {
    const AppRouteState state = page.state;  // the listener may navigate on
    QWidget* content = contents_.value(page.key);
    if (isCachedWorkPage(page)) {
        // The cache holds the real widget of a work page, so content, which is only the
        // placeholder up to here, is exchanged for the page the cache returns.
        content = router_.registry().get<desktop::DesktopWorkRouteCache>()->relocate(
            state.pathParameter(QStringLiteral("workId")), state.path, state.location);
        if (content == nullptr) {
            // The cache let the page go meanwhile: it gets a new one.
            cacheWorkPage(page);
            return;
        }
    }
    if (auto* listener = dynamic_cast<AppRouteLocationListener*>(content)) {
        listener->applyLocation(state);
    }
}

// The cache files pages by work id, so a cachedWorkRoute page without a workId parameter is built
// and held like any other page.
bool AppRouterView::isCachedWorkPage(const AppRoutePage& page) {
    return page.entry != nullptr && page.entry->cachedWorkRoute &&
           !page.state.pathParameter(QStringLiteral("workId")).isEmpty();
}

void AppRouterView::cacheWorkPage(const AppRoutePage& page) {
    const std::shared_ptr<desktop::DesktopWorkRouteCache> cache = router_.registry().get<desktop::DesktopWorkRouteCache>();
    const QString workId = page.state.pathParameter(QStringLiteral("workId"));
    // A page the work's stack keeps for this path takes the location: building
    // another only to drop it would start its loads for nothing.
    QString keptLocation;
    if (const std::vector<desktop::DesktopWorkRouteEntry>* entries = cache->entries(workId)) {
        for (const desktop::DesktopWorkRouteEntry& entry : *entries) {
            // The location is copied because relocate below hands the cache a new one, and the old
            // value is still needed for the comparison. A null keptLocation means no page is kept
            // for this path.
            if (entry.path == page.state.path && entry.page != nullptr) keptLocation = entry.location;
        }
    }
    if (QWidget* kept = keptLocation.isNull() ? nullptr : cache->relocate(workId, page.state.path, page.state.location)) {
        // With a page kept at "/work/7?tab=a", a request for "/work/7?tab=b" reaches the listener,
        // while the same location again leaves the page alone.
        if (keptLocation != page.state.location) {
            if (auto* listener = dynamic_cast<AppRouteLocationListener*>(kept)) listener->applyLocation(page.state);
        }
        return;
    }
    // Built without a parent: ownership goes to the cache when update returns true, and stays
    // here, to be deleted, when it returns false.
    QWidget* built = buildContent(page, nullptr);
    if (!cache->update(page.state.location, built, page.state.path, workId)) {
        delete built;  // the cache keeps the page it has for this location
    }
}

QWidget* AppRouterView::buildHolder(const AppRoutePage& page) {
    if (isCachedWorkPage(page)) {
        // The desktop workspace shows the cached page; the navigator keeps an empty one.
        cacheWorkPage(page);
        auto* placeholder = new QWidget(this);
        placeholder->setObjectName(QStringLiteral("cachedWorkRoutePlaceholder"));
        contents_.insert(page.key, placeholder);
        return placeholder;
    }
    QWidget* content = buildContent(page, this);
    contents_.insert(page.key, content);
    return wrap(page, content);
}

QWidget* AppRouterView::wrap(const AppRoutePage& page, QWidget* content) {
    if (options_.iosPages) {
        auto* holder = new QWidget(this);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        return holder;
    }
    return new AppEdgeBackGesture(router_, AppRouteTransitions::fallbackForRoute(page.state.path), content, this);
}

QWidget* AppRouterView::buildContent(const AppRoutePage& page, QWidget* parent) {
    if (page.isError()) {
        return errorContent(page.state.location, parent);
    }
    try {
        QWidget* built = page.entry->route.builder(AppRouteBuildContext{parent, router_.registry(), page.state});
        if (built == nullptr) {
            // This throw lands in the catch below, so a builder that returns null is reported and
            // replaced by the error page just like one that throws.
            throw StateError(QStringLiteral("Route %1 built no page").arg(page.entry->route.name));
        }
        return built;
    } catch (...) {
        options_.reportBuildError(std::current_exception());
    }
    return errorContent(page.state.location, parent);
}

QWidget* AppRouterView::errorContent(const QString& location, QWidget* parent) const {
    const QString text = options_.pageUnavailableErrors
                             ? AppRouteErrorPage::pageUnavailableText(options_.texts)
                             : AppRouteErrorPage::routeNotFoundText(options_.texts, location);
    return new AppRouteErrorPage(text, parent);
}

void AppRouterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Root layers sit outside the layout, which only holds the shell, so their size has to follow
    // the view by hand.
    for (const RootLayer& layer : rootLayers_) {
        if (layer.widget != nullptr) {
            layer.widget->setGeometry(rect());
        }
    }
}

}  // namespace quillory::app

#include "moc_app_router_view.cpp"
