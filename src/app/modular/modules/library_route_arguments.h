#pragma once
// What the library routes hand their pages, read from the location.

#include "features/story/domain/nouvra_genre.h"

#include <QString>

#include <optional>

namespace quillory::app {

class AppServiceRegistry;
struct AppRouteState;

// The path's "genre" (genre and new-work routes); long-novel when absent or unknown.
library::NouvraGenre libraryPathGenre(const AppRouteState& state);
// The query's "genre" (edit-work route); long-novel when absent or unknown.
library::NouvraGenre libraryQueryGenre(const AppRouteState& state);
// The work page's first tab: the query's "tab" unchanged, none when absent.
std::optional<QString> libraryWorkInitialTab(const AppRouteState& state);

struct LibraryChapterEditorArguments {
    QString workId;
    QString chapterId;
    bool desktop = false;
    std::optional<QString> annotation;
    std::optional<QString> bookmark;
    std::optional<QString> search;
    std::optional<qint64> searchOffset;
};

// The desktop flag comes from the registered PlatformProfile (false without one).
LibraryChapterEditorArguments libraryChapterEditorArguments(const AppRouteState& state,
                                                            const AppServiceRegistry& registry);

}  // namespace quillory::app
