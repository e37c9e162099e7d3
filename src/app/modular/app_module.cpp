/*
 * Default answers for a module that overrides little: no services, guards or contributions, and a
 * single route made from the manifest, whose page comes from the virtual buildHome().
 */
#include "app/modular/app_module.h"

#include "app/modular/not_available_page.h"

#include <algorithm>

namespace quillory::app {

QCoro::Task<void> AppModule::registerServices(AppServiceRegistry&) { co_return; }

std::vector<AppRouteSpec> AppModule::buildRoutes(AppServiceRegistry&) {
    // The route's builder holds a plain this pointer, so the module must outlive the specs.
    return {AppRouteSpec{manifest().id, manifest().homePath,
                         [this](const AppRouteBuildContext& context) { return buildHome(context); }}};
}

std::vector<std::shared_ptr<AppRouteGuard>> AppModule::buildRouteGuards() { return {}; }

std::vector<AppSettingsContribution> AppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {};
}

std::vector<AccountSecurityContributionItem> AppModule::buildAccountSecurityContributions(
    AppServiceRegistry&) {
    return {};
}

std::vector<AccountSecurityContributionItem> AccountSecurityContributionRegistry::orderedItems() const {
    std::vector<AccountSecurityContributionItem> ordered = items;
    // Orders 2, 1, 1 for A, B, C give B, C, A; items itself stays in collected order.
    std::ranges::stable_sort(ordered, {}, &AccountSecurityContributionItem::order);
    return ordered;
}

QWidget* AppModule::buildHome(const AppRouteBuildContext& context) {
    return new NotAvailablePage(context.state.routeName, context.parent);
}

}  // namespace quillory::app
