#pragma once
// The routes of all modules in the order they are matched: the five shell
// branches in branch order, each in module order, then the top-level routes
// (the desktop sign-in dialogs). The first route that fits a location wins.

#include "shell/app_route.h"
#include "app/router/app_location.h"
#include "app/router/app_route_pattern.h"
#include "core/app_error.h"

#include <QHash>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {

class AppModule;

// A navigation that names what does not exist (an unknown route name, a
// missing path parameter).
class AppRouteError : public AppError {
public:
    using AppError::AppError;
};

struct AppRouteEntry {
    static constexpr int kTopLevel = -1;

    AppRouteSpec route;
    AppRoutePattern pattern;
    int branch = 0;  // the shell branch, or kTopLevel
    bool authModal = false;
    bool cachedWorkRoute = false;
};

struct AppRouteMatch {
    const AppRouteEntry* entry = nullptr;
    AppRouteState state;
};

class AppRouteTable {
public:
    static constexpr int kShellBranchCount = 5;
    // The tab roots by branch: reading, community, creation, calls, mine.
    static const std::array<QString, kShellBranchCount>& shellBranchRoots();
    static bool isDesktopAuthPath(const QString& path);

    // The shell's table. Fails with a StateError for a module whose branch is
    // outside 0..4 or a branch that ends up without routes.
    static AppRouteTable forShell(const std::vector<std::shared_ptr<AppModule>>& modules,
                                  AppServiceRegistry& registry);
    // One flat list in module order, for a router of its own (utility dialogs).
    static AppRouteTable flat(const std::vector<std::shared_ptr<AppModule>>& modules, AppServiceRegistry& registry);

    bool hasShellBranches() const { return shell_; }
    int branchCount() const { return shell_ ? kShellBranchCount : 1; }
    const std::vector<AppRouteEntry>& entries() const { return entries_; }

    // Refuses paths with dot segments and paths that do not start with "/".
    std::optional<AppRouteMatch> match(const AppLocation& location) const;
    const AppRouteEntry* byName(const QString& name) const;
    // Fails with AppRouteError for an unknown name or a missing path parameter.
    QString locationFor(const QString& name, const QHash<QString, QString>& pathParameters = {},
                        const AppQueryParameters& queryParameters = {}) const;

private:
    AppRouteTable() = default;
    void add(AppRouteEntry entry);

    bool shell_ = false;
    std::vector<AppRouteEntry> entries_;
    QHash<QString, std::size_t> byName_;
};

}  // namespace quillory::app
