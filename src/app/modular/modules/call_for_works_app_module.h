#pragma once
// Publishers' calls for works: the board, publishing, the caller's own calls,
// the publisher organisation of an account and the administrators' console.

#include "app/modular/declared_app_module.h"

#include <functional>

namespace quillory::app {

// The account-security entry that opens the publisher organisation.
AccountSecurityContributionItem publisherOrganizationSecurityItem();

// Supplied by the calls feature; empty while not built. Its one call
// repository serves both the calls and the publisher organisations.
struct CallForWorksServices {
    std::function<bool(AppServiceRegistry&)> hasPublisherOrganizations;
};

class CallForWorksAppModule final : public DeclaredAppModule {
public:
    explicit CallForWorksAppModule(CallForWorksServices services = {});

    std::vector<AccountSecurityContributionItem> buildAccountSecurityContributions(
        AppServiceRegistry& registry) override;

private:
    CallForWorksServices services_;
};

}  // namespace quillory::app
