#pragma once
// Publishers' calls for works: the board, publishing, the caller's own calls,
// the publisher organisation of an account and the administrators' console.

#include "app/modular/declared_app_module.h"

#include <functional>

namespace quillory::app {

// The account-security entry that opens the publisher organisation.
AccountSecurityContributionItem publisherOrganizationSecurityItem();

// Whether the account-security entry of the publisher organisation shows;
// by default, whether a PublisherOrganizationRepository is registered.
struct CallForWorksServices {
    std::function<bool(AppServiceRegistry&)> hasPublisherOrganizations;
};

// The default services: answered from the registry.
CallForWorksServices callForWorksServices();

class CallForWorksAppModule final : public DeclaredAppModule {
public:
    explicit CallForWorksAppModule(CallForWorksServices services = {});

    // One call repository over the registered social client, under both
    // CallRepository and PublisherOrganizationRepository, and the
    // administration client under CallAdminRepository.
    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
    // Every page of the board; the organisation page only while a
    // PublisherOrganizationRepository is registered.
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;

    std::vector<AccountSecurityContributionItem> buildAccountSecurityContributions(
        AppServiceRegistry& registry) override;

private:
    CallForWorksServices services_;
};

}  // namespace quillory::app
