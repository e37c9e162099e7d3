/*
 * Turns a matched reader location into the fields the reader page takes, with one factory per
 * route shape. The results are filled by position, and workId and chapterId are both strings, so
 * swapping them would still compile.
 */
#include "app/modular/modules/reader_route_arguments.h"

#include "shell/app_route.h"

namespace quillory::app {
namespace {

// The comparison is with the exact text "1": "true" gives false.
bool restoresProgress(const AppRouteState& state) {
    return state.queryParameter(QStringLiteral("restoreProgress")) == u"1";
}

}  // namespace

ReaderRouteArguments ReaderRouteArguments::forLocalChapter(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("workId")), state.pathParameter(QStringLiteral("chapterId")),
            restoresProgress(state)};
}

ReaderRouteArguments ReaderRouteArguments::forPublishedRevision(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("workId")), QString(), false};
}

ReaderRouteArguments ReaderRouteArguments::forOnlineRevision(const AppRouteState& state) {
    return {state.pathParameter(QStringLiteral("storeItemId")),
            state.queryParameter(QStringLiteral("chapterId")), restoresProgress(state)};
}

}  // namespace quillory::app
