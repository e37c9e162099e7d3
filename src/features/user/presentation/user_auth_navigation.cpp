#include "features/user/presentation/user_auth_navigation.h"

#include "shell/app_navigator.h"

namespace quillory::user {

bool UserAuthNavigation::canPop() const {
    app::AppNavigator* router = navigator ? navigator() : nullptr;
    return router != nullptr && router->canPop();
}

bool UserAuthNavigation::pop() const {
    app::AppNavigator* router = navigator ? navigator() : nullptr;
    return router != nullptr && router->pop();
}

void UserAuthNavigation::go(const QString& location) const {
    if (app::AppNavigator* router = navigator ? navigator() : nullptr) router->go(location);
}

void UserAuthNavigation::push(const QString& routeName, const UserAuthQuery& query) const {
    if (pushNamed) pushNamed(routeName, query);
}

void UserAuthNavigation::pushWithPath(const QString& routeName,
                                      const QHash<QString, QString>& pathParameters) const {
    if (pushNamedWithPath) pushNamedWithPath(routeName, pathParameters);
}

void UserAuthNavigation::goTo(const QString& routeName) const {
    if (goNamed) goNamed(routeName);
}

void UserAuthNavigation::popOrGoNamed(const QString& routeName) const {
    if (canPop()) {
        pop();
    } else {
        goTo(routeName);
    }
}

UserAuthQuery userAuthFromQuery(const std::optional<QString>& from) {
    if (!from) return {};
    return {{QStringLiteral("from"), *from}};
}

}  // namespace quillory::user
