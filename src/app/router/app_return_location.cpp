/*
 * Reduces a location to one the route table can match, checking the slash and the characters
 * before anything is parsed; whatever is refused becomes /home.
 */
#include "app/router/app_return_location.h"

#include "app/router/app_route_table.h"

#include <algorithm>

namespace quillory::app {

QString safeReturnLocation(const AppRouteTable& table, const QString& from) {
    const QString home = QStringLiteral("/home");
    // An empty from has no slash and goes home here.
    if (!from.startsWith(u'/') || from.startsWith(QStringLiteral("//"))) {
        return home;
    }
    const bool unsafeCharacter = std::any_of(from.cbegin(), from.cend(), [](QChar c) {
        return c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    if (unsafeCharacter || !table.match(AppLocation::parse(from))) {
        return home;
    }
    return from;
}

}  // namespace quillory::app
