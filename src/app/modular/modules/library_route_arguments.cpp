#include "app/modular/modules/library_route_arguments.h"

#include "shell/app_route.h"
#include "app/modular/app_service_registry.h"
#include "shell/platform_profile.h"
#include "core/text.h"

namespace quillory::app {
namespace {

const QString kLongNovel = QStringLiteral("long-novel");

std::optional<QString> trimmedQuery(const AppRouteState& state, const QString& name) {
    const std::optional<QString> value = state.optionalQueryParameter(name);
    if (!value) {
        return std::nullopt;
    }
    return text::trimmed(*value);
}

}  // namespace

library::NouvraGenre libraryPathGenre(const AppRouteState& state) {
    const auto it = state.pathParameters.constFind(QStringLiteral("genre"));
    return library::nouvraGenreFromStorage(it == state.pathParameters.cend() ? kLongNovel : *it);
}

library::NouvraGenre libraryQueryGenre(const AppRouteState& state) {
    return library::nouvraGenreFromStorage(
        state.optionalQueryParameter(QStringLiteral("genre")).value_or(kLongNovel));
}

std::optional<QString> libraryWorkInitialTab(const AppRouteState& state) {
    return state.optionalQueryParameter(QStringLiteral("tab"));
}

LibraryChapterEditorArguments libraryChapterEditorArguments(const AppRouteState& state,
                                                            const AppServiceRegistry& registry) {
    LibraryChapterEditorArguments arguments;
    arguments.workId = state.pathParameter(QStringLiteral("workId"));
    arguments.chapterId = state.pathParameter(QStringLiteral("chapterId"));
    arguments.desktop =
        registry.contains<PlatformProfile>() && registry.get<PlatformProfile>()->isDesktopBuild();
    arguments.annotation = trimmedQuery(state, QStringLiteral("editorAnnotation"));
    arguments.bookmark = trimmedQuery(state, QStringLiteral("editorBookmark"));
    arguments.search = trimmedQuery(state, QStringLiteral("editorSearch"));
    if (const std::optional<QString> offset =
            state.optionalQueryParameter(QStringLiteral("editorSearchOffset"))) {
        bool ok = false;
        const qint64 value = text::trimmed(*offset).toLongLong(&ok);
        if (ok) {
            arguments.searchOffset = value;
        }
    }
    return arguments;
}

}  // namespace quillory::app
