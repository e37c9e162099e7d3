/*
 * Pairs a router of its own with the view that shows it, in a widget the view fills to the edges.
 * A panel's name is first turned into a start location, and the constructor then builds the router
 * at that location before the view, which refers to it.
 */
#include "app/shell/app_utility_navigator.h"

#include "app/router/app_router.h"
#include "app/router/app_router_view.h"

#include <QVBoxLayout>

namespace quillory::app {

std::optional<QString> AppUtilityNavigator::initialLocationForPanel(const QString& panel) {
    if (panel == u"user") {
        return QStringLiteral("/mine");
    }
    if (panel == u"settings") {
        return QStringLiteral("/settings");
    }
    if (panel == u"academy") {
        return QStringLiteral("/community-home");
    }
    return std::nullopt;
}

AppUtilityNavigator::AppUtilityNavigator(const AppRegistry& modules, std::shared_ptr<AppServiceRegistry> registry,
                                         const QString& panel, const QString& initialLocation, AppRouterTexts texts,
                                         QWidget* parent)
    : QWidget(parent), router_(AppRouter::forUtility(modules, std::move(registry), initialLocation)) {
    // The panel's name ends the object name, so "settings" gives
    // "desktop-mobile-route-stack-settings" and two panels' stacks can be told apart.
    setObjectName(QStringLiteral("desktop-mobile-route-stack-") + panel);
    AppRouterViewOptions options;
    options.texts = std::move(texts);
    options.pageUnavailableErrors = true;
    // The widget is also the view's parent, yet the destructor deletes the view itself: child
    // widgets would otherwise go only after router_ had been destroyed.
    view_ = new AppRouterView(*router_, std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

// The view goes first: it holds the router by reference.
AppUtilityNavigator::~AppUtilityNavigator() { delete view_; }

}  // namespace quillory::app

#include "moc_app_utility_navigator.cpp"
