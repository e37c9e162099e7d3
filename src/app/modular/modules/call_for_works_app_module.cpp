/*
 * Declares the board's routes, registers its repositories and attaches a page builder to each
 * route by name. Registration has to come before the routes and the account-security entry are
 * built, because both depend on what the registry holds by then. The route names here are the link
 * between the declared list, the builder chain and the entry that opens the organisation page, so
 * a renamed route must change in all of these places.
 */
#include "app/modular/modules/call_for_works_app_module.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/module_texts.h"
#include "app/modular/modules/call_for_works_routes.h"
#include "features/call_for_works/data/quillory_call_admin_repository.h"
#include "features/call_for_works/data/quillory_call_repository.h"
#include "features/social_core/data/quillory_social_client.h"

namespace quillory::app {

// The fourth value is the name of the route the entry opens and must match the one declared in the
// constructor.
AccountSecurityContributionItem publisherOrganizationSecurityItem() {
    return AccountSecurityContributionItem{
        QStringLiteral("call.publisher-organization"),
        moduleText(QStringLiteral("publisherOrganizationTitle")),
        moduleText(QStringLiteral("publisherOrganizationSecurityDescription")),
        QStringLiteral("call-publisher-organization"),
        QStringLiteral("apartment_outlined"),
        0};
}

CallForWorksServices callForWorksServices() {
    // Asks the registry when the predicate is called, not when the services are made, so a
    // repository registered in between still counts.
    return CallForWorksServices{[](AppServiceRegistry& registry) {
        return registry.contains<calls::PublisherOrganizationRepository>();
    }};
}

// With the default empty services the predicate is unset and no account-security entry is built;
// callForWorksServices() supplies the registry check. The pattern "/calls/:callId" also fits
// "/calls/mine", with "mine" as the callId, and is listed after all the fixed paths.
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

QCoro::Task<void> CallForWorksAppModule::registerServices(AppServiceRegistry& registry) {
    // One object goes under two types, so calls and organisations share the same repository
    // instance. The social client must already be registered.
    auto repository = std::make_shared<calls::QuilloryCallRepository>(registry.get<social::QuillorySocialClient>());
    registry.registerSingleton<calls::CallRepository>(repository);
    registry.registerSingleton<calls::PublisherOrganizationRepository>(repository);
    registry.registerSingleton<calls::CallAdminRepository>(
        std::make_shared<calls::QuilloryCallAdminRepository>(registry.get<social::QuillorySocialClient>()));
    co_return;
}

std::vector<AppRouteSpec> CallForWorksAppModule::buildRoutes(AppServiceRegistry& registry) {
    // The base class supplies the declared routes; the steps below drop or complete them.
    std::vector<AppRouteSpec> routes = DeclaredAppModule::buildRoutes(registry);
    // The organisation page exists only over a registered organisation repository.
    if (!registry.contains<calls::PublisherOrganizationRepository>()) {
        std::erase_if(routes, [](const AppRouteSpec& route) { return route.name == u"call-publisher-organization"; });
    }
    for (AppRouteSpec& route : routes) {
        if (route.name == u"call-list") {
            route.builder = buildCallHomeRoute;
        } else if (route.name == u"call-list-aggregated") {
            route.builder = [](const AppRouteBuildContext& context) {
                return buildCallListRoute(context, QStringLiteral("aggregated"));
            };
        } else if (route.name == u"call-list-community") {
            route.builder = [](const AppRouteBuildContext& context) {
                // The community route asks for the source "platform", not "community"; the route
                // name and the source value differ.
                return buildCallListRoute(context, QStringLiteral("platform"));
            };
        } else if (route.name == u"call-publish") {
            route.builder = buildCallPublishRoute;
        } else if (route.name == u"call-admin-console") {
            route.builder = buildCallAdminConsoleRoute;
        } else if (route.name == u"call-publisher-organization") {
            route.builder = buildPublisherOrganizationRoute;
        } else if (route.name == u"call-mine") {
            route.builder = buildCallMineRoute;
        } else if (route.name == u"call-detail") {
            route.builder = buildCallDetailRoute;
        } else {
            // A declared route without a branch here keeps the builder and availability the base
            // class gave it, so a new route needs its own branch to open a page from this file.
            continue;
        }
        route.available = true;
    }
    return routes;
}

std::vector<AccountSecurityContributionItem> CallForWorksAppModule::buildAccountSecurityContributions(
    AppServiceRegistry& registry) {
    // An unset predicate counts as no.
    if (!services_.hasPublisherOrganizations || !services_.hasPublisherOrganizations(registry)) {
        return {};
    }
    return {publisherOrganizationSecurityItem()};
}

}  // namespace quillory::app
