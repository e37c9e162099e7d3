#include "app/modular/modules/cover_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {

QString coverCollectionWorkId(const AppRouteState& state) {
    const std::optional<QString> query = state.optionalQueryParameter(QStringLiteral("workId"));
    return query ? *query : state.pathParameter(QStringLiteral("workId"));
}

QString coverCollectionTitleKey(CoverCollectionKind kind) {
    switch (kind) {
        case CoverCollectionKind::Picture:
            return QStringLiteral("coverRouteCollectionPictureTitle");
        case CoverCollectionKind::Color:
            return QStringLiteral("coverRouteCollectionColorTitle");
        case CoverCollectionKind::Font:
            return QStringLiteral("coverRouteCollectionFontTitle");
        case CoverCollectionKind::Icon:
            return QStringLiteral("coverRouteCollectionIconTitle");
        case CoverCollectionKind::Layout:
            return QStringLiteral("coverRouteCollectionLayoutTitle");
    }
    return {};
}

}  // namespace quillory::app
