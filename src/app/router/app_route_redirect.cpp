/*
 * Works out where a requested location really leads. resolveRouteLocation matches the location,
 * hands the result to a policy and starts over with any new answer, until the policy stays or the
 * limit is reached. The two policies share runRouteGuards but place it differently among their own
 * rules. Each call gives one step, and its answer passes through all the rules again.
 */
#include "app/router/app_route_redirect.h"

#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"

namespace quillory::app {
namespace {

bool isDisabledBranchRoot(const QString& path) {
    return path == u"/reading-home" || path == u"/calls";
}

}  // namespace

std::optional<QString> runRouteGuards(AppServiceRegistry& registry, const QString& path, const AppRouteState& state) {
    if (!registry.contains<AppRouteGuardRegistry>()) {
        return std::nullopt;
    }
    const std::shared_ptr<AppRouteGuardRegistry> guards = registry.get<AppRouteGuardRegistry>();
    for (const std::shared_ptr<AppRouteGuard>& guard : guards->guards) {
        std::optional<QString> answer = guard->redirect(registry, path, state);
        // The answer is compared with the path alone: a guard that names the path already asked
        // for does not redirect, and the next guard gets its turn.
        if (answer && *answer != path) {
            return answer;
        }
    }
    return std::nullopt;
}

std::optional<QString> legacyDirectUpgradeHomeRedirectPath(const QString& path, bool shouldStart) {
    if (path == u"/home" && shouldStart) {
        return QStringLiteral("/migration/legacy/direct-upgrade");
    }
    return std::nullopt;
}

AppShellRedirect::AppShellRedirect(std::shared_ptr<AppServiceRegistry> registry, QString homePath,
                                   std::function<bool()> directUpgradeShouldStart)
    : registry_(std::move(registry)),
      homePath_(std::move(homePath)),
      directUpgradeShouldStart_(std::move(directUpgradeShouldStart)) {}

std::optional<QString> AppShellRedirect::redirect(const AppLocation& location, const AppRouteState& state) {
    const QString& path = location.path;
    // /home/ with the query tab=1 becomes /home?tab=1. The size test keeps "/" itself from being
    // cut to nothing.
    if (path.size() > 1 && path.endsWith(u'/')) {
        // The query goes along: dropping it would lose what the link carried.
        const QString trimmed = path.chopped(1);
        return location.query.isEmpty() ? trimmed : trimmed + u'?' + location.query;
    }
    if (isDisabledBranchRoot(path)) {
        return homePath_;
    }
    if (std::optional<QString> guarded = runRouteGuards(*registry_, path, state)) {
        return guarded;
    }
    // A guard's redirect has already won here. The callback runs for each path that gets this far,
    // before the path is compared with /home.
    if (directUpgradeShouldStart_) {
        if (std::optional<QString> upgrade = legacyDirectUpgradeHomeRedirectPath(path, directUpgradeShouldStart_())) {
            return upgrade;
        }
    }
    if (path.isEmpty() || path == u"/") {
        return homePath_;
    }
    return std::nullopt;
}

AppUtilityRedirect::AppUtilityRedirect(std::shared_ptr<AppServiceRegistry> registry, QString initialLocation)
    : registry_(std::move(registry)), initialLocation_(std::move(initialLocation)) {}

std::optional<QString> AppUtilityRedirect::redirect(const AppLocation& location, const AppRouteState& state) {
    // The guards are not asked about the empty path or "/"; a start location with a path of its
    // own reaches them on the next pass.
    if (location.path.isEmpty() || location.path == u"/") {
        return initialLocation_;
    }
    return runRouteGuards(*registry_, location.path, state);
}

AppResolution resolveRouteLocation(const AppRouteTable& table, AppRedirectPolicy& policy, const QString& location) {
    AppResolution resolution;
    resolution.requested = location;
    QString current = location;
    for (int redirects = 0;; ++redirects) {
        const AppLocation parsed = AppLocation::parse(current);
        std::optional<AppRouteMatch> match = table.match(parsed);
        AppRouteState state;
        if (match) {
            state = match->state;
        } else {
            // The policy runs for unmatched locations too, since a path without a route may still
            // redirect.
            state.location = parsed.text;
            state.path = parsed.path;
            for (const auto& [key, value] : parsed.queryItems()) {
                state.queryParameters.insert(key, value);
            }
        }
        const std::optional<QString> next = policy.redirect(parsed, state);
        if (!next || *next == current) {
            resolution.location = current;
            resolution.match = std::move(match);
            if (!resolution.match) {
                resolution.failure = AppResolution::Failure::NotFound;
            }
            return resolution;
        }
        // The count starts at 0, so five redirects are followed and a sixth answer fails. The
        // location reported is then the requested one, not the last step, and match stays empty.
        if (redirects == kMaxRouteRedirects) {
            resolution.location = location;
            resolution.failure = AppResolution::Failure::TooManyRedirects;
            return resolution;
        }
        current = *next;
    }
}

}  // namespace quillory::app
