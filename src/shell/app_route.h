#pragma once
// What modules declare for the router: named routes with page builders, and
// the guards that may send a navigation elsewhere.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::app {

class AppServiceRegistry;

// The router's state for one navigation.
struct AppRouteState {
    QString location;  // the full location, with its query
    QString path;      // the location's path without query
    QString routeName;
    QHash<QString, QString> pathParameters;
    QHash<QString, QString> queryParameters;
    // Reached through a link from outside: pages that act on their
    // parameters ask the user first.
    bool fromExternalLink = false;

    // An absent parameter reads as an empty text.
    QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    QString queryParameter(const QString& name) const { return queryParameters.value(name); }
    // None when the location has no query parameter of that name.
    std::optional<QString> optionalQueryParameter(const QString& name) const {
        const auto it = queryParameters.constFind(name);
        return it == queryParameters.cend() ? std::nullopt : std::optional<QString>(*it);
    }
};

// Everything a page builder receives. The page is created as a child of parent.
struct AppRouteBuildContext {
    QWidget* parent = nullptr;
    AppServiceRegistry& registry;
    const AppRouteState& state;
};

using AppRouteBuilder = std::function<QWidget*(const AppRouteBuildContext&)>;

struct AppRouteSpec {
    QString name;  // unique over all modules, kebab-case
    QString path;  // lower case, with ":param" segments
    AppRouteBuilder builder;
    bool available = true;  // false: the page is not built yet
};

class AppRouteGuard {
public:
    virtual ~AppRouteGuard() = default;
    // A location to go to instead, or nothing to let the navigation pass.
    virtual std::optional<QString> redirect(AppServiceRegistry& registry, const QString& path,
                                            const AppRouteState& state) = 0;
};

// A page that takes another location of its own route and path (another
// query) in place, so its scroll position and open sheets survive.
class AppRouteLocationListener {
public:
    virtual ~AppRouteLocationListener() = default;
    virtual void applyLocation(const AppRouteState& state) = 0;
};

// A page that may refuse to be popped by a back gesture (unsaved input).
class AppRoutePopGuard {
public:
    virtual ~AppRoutePopGuard() = default;
    virtual bool allowsPop() = 0;
};

}  // namespace quillory::app
