/*
 * Picks the work id for collection pages; a query value that is present wins, even an empty one.
 */
#include "app/modular/modules/cover_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {

QString coverCollectionWorkId(const AppRouteState& state) {
    const std::optional<QString> query = state.optionalQueryParameter(QStringLiteral("workId"));
    return query ? *query : state.pathParameter(QStringLiteral("workId"));
}

}  // namespace quillory::app
