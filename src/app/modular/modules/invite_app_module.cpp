#include "app/modular/modules/invite_app_module.h"

#include "app/modular/module_texts.h"
#include "app/modular/modules/invite_route_guard.h"

namespace quillory::app {

AppSettingsContribution inviteSettings() {
    return AppSettingsContribution{
        QStringLiteral("invite.section"),
        moduleText(QStringLiteral("inviteSettingsSection")),
        {{QStringLiteral("invite.center"), moduleText(QStringLiteral("inviteCenterTitle")),
          moduleText(QStringLiteral("inviteSettingsDescription")), appearance::AppIconRole::personAddFilled,
          QStringLiteral("invite-center")}},
        AppSettingsGroup::Modules,
        90};
}

InviteAppModule::InviteAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("invite"), QStringLiteral("Invite"), QStringLiteral("/invite"),
                      QStringLiteral("Invite center, invite relations and invite-share entry.")},
          4,
          {{QStringLiteral("invite-center"), QStringLiteral("/invite")},
           {QStringLiteral("invite-relations"), QStringLiteral("/invite/relations")},
           {QStringLiteral("invite-share"), QStringLiteral("/invite/share")},
           {QStringLiteral("entity-share"), QStringLiteral("/share/entity")},
           {QStringLiteral("invite-entry"), QStringLiteral("/invite/entry")}}) {}

std::vector<std::shared_ptr<AppRouteGuard>> InviteAppModule::buildRouteGuards() {
    return {std::make_shared<InviteRouteGuard>()};
}

std::vector<AppSettingsContribution> InviteAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {inviteSettings()};
}

}  // namespace quillory::app
