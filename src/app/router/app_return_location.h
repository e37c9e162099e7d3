#pragma once
// The sign-in flow's return location ("from") arrives in links from outside,
// so it is taken only as a location inside the application.

#include <QString>

namespace quillory::app {

class AppRouteTable;

// from when it is an in-app path ("/" first, not "//", no back slash or
// control character) that matches a route as written; "/home" otherwise.
QString safeReturnLocation(const AppRouteTable& table, const QString& from);

}  // namespace quillory::app
