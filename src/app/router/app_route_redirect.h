#pragma once
// The redirect that runs for every navigation, and the chain that follows it
// until a location stays put: at most five redirects, then the error page.

#include "app/router/app_route_table.h"

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {

class AppServiceRegistry;

class AppRedirectPolicy {
public:
    virtual ~AppRedirectPolicy() = default;
    // A location to go to instead, or nothing to stay.
    virtual std::optional<QString> redirect(const AppLocation& location, const AppRouteState& state) = 0;
};

// The registered guards in module order; the first answer that differs from
// the path decides.
std::optional<QString> runRouteGuards(AppServiceRegistry& registry, const QString& path, const AppRouteState& state);

// "/migration/legacy/direct-upgrade" for "/home" while the upgrade should start.
std::optional<QString> legacyDirectUpgradeHomeRedirectPath(const QString& path, bool shouldStart);

// The top-level router's redirect: trailing "/", the hidden tab roots, the
// guards, the legacy direct upgrade, then "" and "/" to the home path.
class AppShellRedirect final : public AppRedirectPolicy {
public:
    // directUpgradeShouldStart: empty while no direct-upgrade coordinator exists.
    AppShellRedirect(std::shared_ptr<AppServiceRegistry> registry, QString homePath,
                     std::function<bool()> directUpgradeShouldStart = {});

    std::optional<QString> redirect(const AppLocation& location, const AppRouteState& state) override;

private:
    std::shared_ptr<AppServiceRegistry> registry_;
    QString homePath_;
    std::function<bool()> directUpgradeShouldStart_;
};

// A utility dialog's own router: "" and "/" go to its start, then the guards.
class AppUtilityRedirect final : public AppRedirectPolicy {
public:
    AppUtilityRedirect(std::shared_ptr<AppServiceRegistry> registry, QString initialLocation);

    std::optional<QString> redirect(const AppLocation& location, const AppRouteState& state) override;

private:
    std::shared_ptr<AppServiceRegistry> registry_;
    QString initialLocation_;
};

struct AppResolution {
    enum class Failure { None, NotFound, TooManyRedirects };

    QString requested;
    QString location;  // where the chain ended
    std::optional<AppRouteMatch> match;
    Failure failure = Failure::None;
};

inline constexpr int kMaxRouteRedirects = 5;

// Follows the redirects from location and matches where they end.
AppResolution resolveRouteLocation(const AppRouteTable& table, AppRedirectPolicy& policy, const QString& location);

}  // namespace quillory::app
