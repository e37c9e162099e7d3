#pragma once
// The academies and everything of the community built on the one social
// client, which this module makes from the account services and disposes by
// closing it: the academy, cooperation, academy-master, category, notice
// and forum repositories (the category catalogue's first load starts here,
// not awaited), the submissions with the submit page's route, the
// moderation queue, and the community search history. It reads the development switch
// QUILLORY_COMMUNITY_MOCK once and registers it as SocialMockMode (off
// unless exactly "1").

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CommunityAppModule final : public DeclaredAppModule {
public:
    CommunityAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
};

}  // namespace quillory::app
