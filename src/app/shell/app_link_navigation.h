#pragma once
// Navigating to a location that came from outside, and sending a signed-out
// user to the sign-in page and back.

#include <QString>

class QWidget;

namespace quillory::app {

class AppRouter;

// The community home becomes the location; any other location is pushed
// above it, so going back lands on the community home. The pushed page is
// marked as reached from a link.
void openExternalAppLocation(AppRouter& router, const QString& location);

namespace AppAuthNavigation {
// Pushes "user-login" with "from" set to from, by default the current location.
void pushLoginRequired(AppRouter& router, const QString& from = {});
}  // namespace AppAuthNavigation

// True when the sign-in page was opened. A signed-in user (as the registered
// AppRouteSession reports) gets the retry notice instead; a context that is
// gone opens nothing.
bool openLoginRequiredPage(QWidget* context, AppRouter& router);

}  // namespace quillory::app
