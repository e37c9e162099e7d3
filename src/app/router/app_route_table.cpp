/*
 * Turns the modules' route lists into one ordered list of entries and answers lookups on it.
 * forShell sorts routes by shell branch and puts the desktop sign-in routes last, while flat keeps
 * module order; both build through add, which also indexes the names. After that the list does not
 * change, so match and byName can hand out pointers to its entries.
 */
#include "app/router/app_route_table.h"

#include "features/desktop/presentation/desktop_work_route_cache.h"
#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"
#include "shell/platform_profile.h"

namespace quillory::app {
namespace {

bool isDesktopBuild(AppServiceRegistry& registry) {
    return registry.contains<PlatformProfile>() && registry.get<PlatformProfile>()->isDesktopBuild();
}

// The pattern and both flags are read from route.path before route is moved into the entry; read
// later, the path would be a moved-from string. With rootNavigator on a desktop build, a sign-in
// route loses its module's branch and becomes top-level; otherwise it keeps the branch.
AppRouteEntry entryFor(AppRouteSpec route, int branch, bool rootNavigator, bool desktop, bool workCache) {
    AppRoutePattern pattern(route.path);
    const bool authModal = rootNavigator && desktop && AppRouteTable::isDesktopAuthPath(route.path);
    const bool cached = workCache && route.path.startsWith(QStringLiteral("/library/work/"));
    return AppRouteEntry{std::move(route), std::move(pattern), authModal ? AppRouteEntry::kTopLevel : branch,
                         authModal, cached};
}

}  // namespace

const std::array<QString, AppRouteTable::kShellBranchCount>& AppRouteTable::shellBranchRoots() {
    static const std::array<QString, kShellBranchCount> roots{
        QStringLiteral("/reading-home"), QStringLiteral("/community-home"), QStringLiteral("/home"),
        QStringLiteral("/calls"), QStringLiteral("/mine")};
    return roots;
}

// Compares whole strings, so a longer path that merely begins with one of these does not count.
bool AppRouteTable::isDesktopAuthPath(const QString& path) {
    return path == u"/login" || path == u"/user/login" || path == u"/user/register" ||
           path == u"/user/forgot-password" || path == u"/user/dev-auth-entry";
}

AppRouteTable AppRouteTable::forShell(const std::vector<std::shared_ptr<AppModule>>& modules,
                                      AppServiceRegistry& registry) {
    const bool desktop = isDesktopBuild(registry);
    const bool workCache = registry.contains<desktop::DesktopWorkRouteCache>();
    std::array<std::vector<AppRouteEntry>, kShellBranchCount> branches;
    std::vector<AppRouteEntry> topLevel;
    for (const std::shared_ptr<AppModule>& module : modules) {
        const int branch = module->shellBranch();
        // Tested before the number is used as an index below. With five branches, 5 is refused and
        // the message names 0..3 plus the last, 4, as the range 0..4.
        if (branch < 0 || branch >= kShellBranchCount) {
            throw StateError(QStringLiteral("Module %1 declares unknown shellBranch %2; expected 0..%3.")
                                 .arg(module->manifest().id)
                                 .arg(branch)
                                 .arg(kShellBranchCount - 1));
        }
        for (AppRouteSpec& route : module->buildRoutes(registry)) {
            AppRouteEntry entry = entryFor(std::move(route), branch, true, desktop, workCache);
            (entry.authModal ? topLevel : branches[static_cast<std::size_t>(branch)]).push_back(std::move(entry));
        }
    }
    for (int index = 0; index < kShellBranchCount; ++index) {
        // Counted after the sign-in routes have been set apart, so a branch whose routes all
        // became top-level is empty too.
        if (branches[static_cast<std::size_t>(index)].empty()) {
            throw StateError(
                QStringLiteral("Shell branch %1 (%2) has no routes; every branch needs at least one module route.")
                    .arg(index)
                    .arg(shellBranchRoots()[static_cast<std::size_t>(index)]));
        }
    }
    AppRouteTable table;
    table.shell_ = true;
    // Entry order is match order: a route in branch 0 is tried before one in branch 4 that fits
    // the same location.
    for (std::vector<AppRouteEntry>& branch : branches) {
        for (AppRouteEntry& entry : branch) {
            table.add(std::move(entry));
        }
    }
    for (AppRouteEntry& entry : topLevel) {
        table.add(std::move(entry));
    }
    return table;
}

AppRouteTable AppRouteTable::flat(const std::vector<std::shared_ptr<AppModule>>& modules,
                                  AppServiceRegistry& registry) {
    const bool workCache = registry.contains<desktop::DesktopWorkRouteCache>();
    AppRouteTable table;
    for (const std::shared_ptr<AppModule>& module : modules) {
        for (AppRouteSpec& route : module->buildRoutes(registry)) {
            // Each entry gets branch 0 and no authModal, whatever the module's shellBranch says.
            table.add(entryFor(std::move(route), 0, false, false, workCache));
        }
    }
    return table;
}

void AppRouteTable::add(AppRouteEntry entry) {
    // Names are unique over all modules; should two collide, the first declaration keeps the name.
    if (!byName_.contains(entry.route.name)) {
        // Taken before the push_back, the size is the index the entry is about to get. An index
        // stays right when the vector grows, where a pointer would not.
        byName_.insert(entry.route.name, entries_.size());
    }
    entries_.push_back(std::move(entry));
}

std::optional<AppRouteMatch> AppRouteTable::match(const AppLocation& location) const {
    if (!location.path.startsWith(u'/') || location.hasDotSegment()) {
        return std::nullopt;
    }
    // A linear search: an entry that refuses a parameter, because its segment is empty or cannot
    // be decoded, just passes the turn to the next one.
    for (const AppRouteEntry& entry : entries_) {
        std::optional<QHash<QString, QString>> parameters = entry.pattern.match(location.segments);
        if (!parameters) {
            continue;
        }
        AppRouteMatch match;
        // Points into entries_, so the match must not outlive the table.
        match.entry = &entry;
        match.state.location = location.text;
        match.state.path = location.path;
        match.state.routeName = entry.route.name;
        match.state.pathParameters = std::move(*parameters);
        for (const auto& [key, value] : location.queryItems()) {
            match.state.queryParameters.insert(key, value);
        }
        return match;
    }
    return std::nullopt;
}

const AppRouteEntry* AppRouteTable::byName(const QString& name) const {
    const auto it = byName_.constFind(name);
    return it == byName_.cend() ? nullptr : &entries_[*it];
}

QString AppRouteTable::locationFor(const QString& name, const QHash<QString, QString>& pathParameters,
                                   const AppQueryParameters& queryParameters) const {
    const AppRouteEntry* entry = byName(name);
    if (entry == nullptr) {
        throw AppRouteError(QStringLiteral("route_not_found"), QStringLiteral("No route named ") + name);
    }
    // The message below lists all the names the route takes, as fill does not tell which one was
    // missing or empty.
    const std::optional<QString> path = entry->pattern.fill(pathParameters);
    if (!path) {
        throw AppRouteError(QStringLiteral("route_parameter_missing"),
                            QStringLiteral("Route %1 needs the path parameters %2")
                                .arg(name, entry->pattern.parameterNames().join(QStringLiteral(", "))));
    }
    return appendQuery(*path, queryParameters);
}

}  // namespace quillory::app
