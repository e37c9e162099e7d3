#pragma once
// What the cover routes hand their pages, read from the location.

#include <QString>

namespace quillory::app {

struct AppRouteState;

enum class CoverCollectionKind { Picture, Color, Font, Icon, Layout };

// The work of a collection page: the query's "workId", else the path's; empty
// when neither names one (the page then shows the missing-work page).
QString coverCollectionWorkId(const AppRouteState& state);

// The localisation key of a collection page's title.
QString coverCollectionTitleKey(CoverCollectionKind kind);

}  // namespace quillory::app
