#pragma once
// The board's pages as the router builds them: the repository, the image
// loader, the launcher and the toasts from the registry, and the router
// above the page for its navigation.

#include "shell/app_route.h"

namespace quillory::app {

// "mine-calls" and "call-list": the board's home.
QWidget* buildCallHomeRoute(const AppRouteBuildContext& context);
// "call-list-aggregated" and "call-list-community": the list of one source.
QWidget* buildCallListRoute(const AppRouteBuildContext& context, const QString& source);
// "call-publish": a new call, or the call of the query parameter "callId".
QWidget* buildCallPublishRoute(const AppRouteBuildContext& context);
// "call-mine": the signed-in user's own and favourited calls.
QWidget* buildCallMineRoute(const AppRouteBuildContext& context);
// "call-admin-console": no guard; the page asks the server who may administer.
QWidget* buildCallAdminConsoleRoute(const AppRouteBuildContext& context);
// "call-publisher-organization": the user's publisher organisation application.
QWidget* buildPublisherOrganizationRoute(const AppRouteBuildContext& context);
// "call-detail": the call of the path parameter "callId".
QWidget* buildCallDetailRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
