#include "app/modular/modules/online_store_routes.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_search_page.h"
#include "shared/images/image_loader.h"

#include <QPointer>

namespace quillory::app {
namespace {

QWidget* buildSearchPage(const AppRouteBuildContext& context, community::CommunityHomeTab tab) {
    AppServiceRegistry& registry = context.registry;
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* { return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr; };
    online_store::CommunitySearchPageServices services;
    services.history = registry.get<community::SearchHistoryStore>();
    services.store = registry.get<online_store::OnlineStoreRepository>();
    services.communities = registry.get<community::CommunityRepository>();
    services.imageLoader = registry.find<images::ImageLoader>();
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& pathParameters) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, pathParameters);
    };
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    auto* built = new online_store::CommunitySearchPage(std::move(services), tab, context.parent);
    *page = built;
    return built;
}

}  // namespace

QWidget* buildCommunitySearchRoute(const AppRouteBuildContext& context) {
    const bool works = communitySearchTabOf(context.state) == CommunitySearchTab::Recommend;
    return buildSearchPage(context, works ? community::CommunityHomeTab::recommend
                                          : community::CommunityHomeTab::directory);
}

QWidget* buildReadingSearchRoute(const AppRouteBuildContext& context) {
    return buildSearchPage(context, community::CommunityHomeTab::recommend);
}

}  // namespace quillory::app
