#pragma once
// How the account pages move, given by their route builders: the navigator
// above the page (pop, go to a location) and named routes.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace quillory::app {
class AppNavigator;
}

namespace quillory::user {

using UserAuthQuery = QList<std::pair<QString, QString>>;

struct UserAuthNavigation {
    // The router above the page; null while the page is not in one.
    std::function<app::AppNavigator*()> navigator;
    std::function<void(const QString& routeName, const UserAuthQuery& query)> pushNamed;
    std::function<void(const QString& routeName)> goNamed;
    // A named route whose path has parameters, such as "settings-group" with its group id.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters)> pushNamedWithPath;

    bool canPop() const;
    bool pop() const;
    void go(const QString& location) const;
    void push(const QString& routeName, const UserAuthQuery& query = {}) const;
    void pushWithPath(const QString& routeName, const QHash<QString, QString>& pathParameters) const;
    void goTo(const QString& routeName) const;
    // Pops when a route can be popped, else goes to the named route.
    void popOrGoNamed(const QString& routeName) const;
};

// "from" with the given value; no parameter when there is none.
UserAuthQuery userAuthFromQuery(const std::optional<QString>& from);

}  // namespace quillory::user
