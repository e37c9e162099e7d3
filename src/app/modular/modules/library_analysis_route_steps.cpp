/*
 * Pushes a named route for a work and waits until it returns, dropping its result, and makes the
 * callback that pops a routed page. Both look up the router when they run and do nothing if there
 * is none.
 */
#include "app/modular/modules/library_analysis_route_steps.h"

#include "app/router/app_router.h"
#include "app/router/app_router_view.h"

namespace quillory::app {

QCoro::Task<void> pushWorkAnalysisRoute(QWidget* context, QString routeName, QString workId) {
    AppRouter* router = context != nullptr ? AppRouterView::routerAbove(context) : nullptr;
    if (router == nullptr) co_return;
    QHash<QString, QString> path{{QStringLiteral("workId"), workId}};
    QCoro::Task<QVariant> waiting = router->pushNamedForResult(routeName, std::move(path));
    co_await waiting;
}

std::function<void()> analysisPagePop(std::shared_ptr<QPointer<QWidget>> page) {
    return [page = std::move(page)] {
        AppRouter* router = *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
        if (router != nullptr && router->canPop()) router->pop();
    };
}

}  // namespace quillory::app
