#pragma once
// Local notifications and the account's push status: the notification
// channel over the desktop notification service, the local notification
// service over it, and the push-status repository with its own HTTP client;
// one developer page reached by its path.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class NotificationsAppModule final : public DeclaredAppModule {
public:
    NotificationsAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
    bool servicesPending() const override { return false; }
    std::vector<AppRouteSpec> buildRoutes(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
