#include "app/modular/modules/notifications_app_module.h"

namespace quillory::app {

NotificationsAppModule::NotificationsAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("notifications"), QStringLiteral("Notifications"), QStringLiteral("/dev/notifications"),
                      QStringLiteral("Local notifications.")},
          4,
          {
         {QStringLiteral("notification-dev-test"), QStringLiteral("/dev/notifications")}
          }) {}

}  // namespace quillory::app
