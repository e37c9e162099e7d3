#pragma once
// What the reader routes hand the reader page, read from the location.

#include <QString>

namespace quillory::app {

struct AppRouteState;

struct ReaderRouteArguments {
    QString workId;     // the local work, or the online store item
    QString chapterId;  // empty when not given
    bool restoreProgress = false;

    // "/reader/work/:workId/chapter/:chapterId": restores when "restoreProgress" is "1".
    static ReaderRouteArguments forLocalChapter(const AppRouteState& state);
    // "/reader/published/:workId/revision/:revisionId": no chapter, no restore.
    static ReaderRouteArguments forPublishedRevision(const AppRouteState& state);
    // "/reader/online/:storeItemId/revision/:revisionId": the chapter from the query.
    static ReaderRouteArguments forOnlineRevision(const AppRouteState& state);
};

}  // namespace quillory::app
