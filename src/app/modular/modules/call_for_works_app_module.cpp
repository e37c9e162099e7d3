#include "app/modular/modules/call_for_works_app_module.h"

#include "app/modular/module_texts.h"

namespace quillory::app {

AccountSecurityContributionItem publisherOrganizationSecurityItem() {
    return AccountSecurityContributionItem{
        QStringLiteral("call.publisher-organization"),
        moduleText(QStringLiteral("publisherOrganizationTitle")),
        moduleText(QStringLiteral("publisherOrganizationSecurityDescription")),
        QStringLiteral("call-publisher-organization"),
        QStringLiteral("apartment_outlined"),
        0};
}

CallForWorksAppModule::CallForWorksAppModule(CallForWorksServices services)
    : DeclaredAppModule(
          AppManifest{
              QStringLiteral("call_for_works"), QStringLiteral("Call for Works"), QStringLiteral("/calls"),
              QStringLiteral("Call-for-works browsing (AU-CALL-001) + user publishing (AU-CALL-002).")},
          3,
          {{QStringLiteral("call-list"), QStringLiteral("/calls")},
           {QStringLiteral("call-list-aggregated"), QStringLiteral("/calls/aggregated")},
           {QStringLiteral("call-list-community"), QStringLiteral("/calls/community")},
           {QStringLiteral("call-publish"), QStringLiteral("/calls/publish")},
           {QStringLiteral("call-mine"), QStringLiteral("/calls/mine")},
           {QStringLiteral("call-admin-console"), QStringLiteral("/calls/admin")},
           {QStringLiteral("call-publisher-organization"), QStringLiteral("/calls/publisher-organization")},
           {QStringLiteral("call-detail"), QStringLiteral("/calls/:callId")}}),
      services_(std::move(services)) {}

std::vector<AccountSecurityContributionItem> CallForWorksAppModule::buildAccountSecurityContributions(
    AppServiceRegistry& registry) {
    if (!services_.hasPublisherOrganizations || !services_.hasPublisherOrganizations(registry)) {
        return {};
    }
    return {publisherOrganizationSecurityItem()};
}

}  // namespace quillory::app
