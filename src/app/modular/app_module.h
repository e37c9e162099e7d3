#pragma once
// The contract of a feature module: its manifest, its services, routes, guards
// and the entries it adds to the settings and account-security pages.

#include "shell/app_route.h"
#include "shell/app_settings_contribution.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {

class AppServiceRegistry;

struct AppManifest {
    QString id;  // names the bootstrap step "module:<id>"
    QString title;
    QString homePath;
    QString description;
};

struct AccountSecurityContributionItem {
    QString id;
    AppText title;
    AppText subtitle;
    QString routeName;
    QString icon;
    int order = 0;
};

// The lists the bootstrap gathers from all modules, in module order, unsorted.
struct AppSettingsContributionRegistry {
    std::vector<AppSettingsContribution> sections;
};
struct AppRouteGuardRegistry {
    std::vector<std::shared_ptr<AppRouteGuard>> guards;
};
struct AccountSecurityContributionRegistry {
    std::vector<AccountSecurityContributionItem> items;

    // A sorted copy by order; equal orders keep their collected order.
    std::vector<AccountSecurityContributionItem> orderedItems() const;
};

class AppModule {
public:
    virtual ~AppModule() = default;

    virtual const AppManifest& manifest() const = 0;
    // The shell tab (0 to 4) whose navigator hosts this module's routes.
    virtual int shellBranch() const = 0;

    // The only asynchronous step: registers this module's services.
    virtual QCoro::Task<void> registerServices(AppServiceRegistry& registry);
    // Called again for every desktop utility panel: only reads the registry
    // and builds fresh route objects each time.
    virtual std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry);
    virtual std::vector<std::shared_ptr<AppRouteGuard>> buildRouteGuards();
    virtual std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry);
    virtual std::vector<AccountSecurityContributionItem> buildAccountSecurityContributions(
        AppServiceRegistry& registry);

protected:
    // The page of the default route; modules that keep the default route give one.
    virtual QWidget* buildHome(const AppRouteBuildContext& context);
};

}  // namespace quillory::app
