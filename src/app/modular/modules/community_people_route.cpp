/*
 * Builds the page that lists an academy's people from the query values of the location. The
 * repository and session come from the registry, and the navigation callbacks find the router
 * through a holder that is filled once the page is built.
 */
#include "app/modular/modules/community_people_route.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_route_arguments.h"
#include "app/router/app_router.h"
#include "app/router/app_router_view.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_people_page.h"
#include "features/user/application/user_session_controller.h"

#include <QPointer>

namespace quillory::app {

QWidget* buildCommunityPeopleRoute(const AppRouteBuildContext& context) {
    AppServiceRegistry& registry = context.registry;
    const CommunityPeopleArguments arguments = CommunityPeopleArguments::from(context.state);
    // Shared by the callbacks, which are made before the page. It is null until the assignment
    // after construction and again once the page is destroyed; in both cases push does nothing and
    // the navigator is null.
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto routerOf = [page]() -> AppRouter* {
        return *page != nullptr ? AppRouterView::routerAbove(*page) : nullptr;
    };
    community::CommunityPeopleServices services;
    services.repository = registry.get<community::CommunityRepository>();
    services.session = registry.find<user::UserSessionController>();
    services.navigator = [routerOf]() -> AppNavigator* { return routerOf(); };
    services.push = [routerOf](const QString& name, const QHash<QString, QString>& path,
                               const QList<std::pair<QString, QString>>& query) {
        if (AppRouter* router = routerOf()) router->pushNamed(name, path, query);
    };
    auto* built =
        new community::CommunityPeoplePage(std::move(services), arguments.communityId,
                                           arguments.communityName, arguments.gridView, context.parent);
    *page = built;
    return built;
}

}  // namespace quillory::app
