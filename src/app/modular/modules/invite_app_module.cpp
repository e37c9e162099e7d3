#include "app/modular/modules/invite_app_module.h"

namespace quillory::app {

InviteAppModule::InviteAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("invite"), QStringLiteral("Invitations"), QStringLiteral("/invite"),
                      QStringLiteral("Invitation codes and rewards.")},
          4,
          {
         {QStringLiteral("invite-center"), QStringLiteral("/invite")},
         {QStringLiteral("invite-relations"), QStringLiteral("/invite/relations")},
         {QStringLiteral("invite-share"), QStringLiteral("/invite/share")},
         {QStringLiteral("entity-share"), QStringLiteral("/share/entity")},
         {QStringLiteral("invite-entry"), QStringLiteral("/invite/entry")}
          }) {}

}  // namespace quillory::app
