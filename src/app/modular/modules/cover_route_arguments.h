#pragma once
// What the cover routes hand their pages, read from the location.

#include <QString>

namespace quillory::app {

struct AppRouteState;

// The work of a collection page: the query's "workId", else the path's; empty
// when neither names one (the page then shows the missing-work page).
QString coverCollectionWorkId(const AppRouteState& state);

}  // namespace quillory::app
