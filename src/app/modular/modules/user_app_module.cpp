#include "app/modular/modules/user_app_module.h"

#include "app/modular/module_texts.h"
#include "app/modular/modules/user_security_route_guard.h"

namespace quillory::app {

AppSettingsContribution userAccountSettings() {
    return AppSettingsContribution{
        QStringLiteral("user.account"),
        moduleText(QStringLiteral("userSettingsSection")),
        {{QStringLiteral("user.profile"), moduleText(QStringLiteral("userProfileTitle")),
          moduleText(QStringLiteral("userProfileDescription")), QStringLiteral("person_outlined"),
          QStringLiteral("user-profile")},
         {QStringLiteral("user.legacy-card"), moduleText(QStringLiteral("legacyUserCardTitle")),
          moduleText(QStringLiteral("legacyUserCardSettingsDescription")), QStringLiteral("badge_outlined"),
          QStringLiteral("user-legacy-card")},
         // Shares the security entry's subtitle.
         {QStringLiteral("user.change-password"), moduleText(QStringLiteral("userChangePasswordTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), QStringLiteral("lock_outlined"),
          QStringLiteral("user-change-password")},
         {QStringLiteral("user.security"), moduleText(QStringLiteral("userSecurityTitle")),
          moduleText(QStringLiteral("userSecurityDescription")), QStringLiteral("verified_user_outlined"),
          QStringLiteral("user-security")}},
        AppSettingsGroup::Account,
        80};
}

UserAppModule::UserAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("/user/profile"),
                      QStringLiteral("Anonymous guest mode, account login and security entry.")},
          4,
          {
         {QStringLiteral("library-mine"), QStringLiteral("/mine")},
         {QStringLiteral("mine-submissions"), QStringLiteral("/mine/submissions")},
         {QStringLiteral("mine-reading"), QStringLiteral("/mine/reading")},
         {QStringLiteral("mine-calls"), QStringLiteral("/mine/calls")},
         {QStringLiteral("login"), QStringLiteral("/login")},
         {QStringLiteral("user-login"), QStringLiteral("/user/login")},
         {QStringLiteral("user-register"), QStringLiteral("/user/register")},
         {QStringLiteral("user-backend-debug"), QStringLiteral("/user/dev-auth-entry")},
         {QStringLiteral("user-forgot-password"), QStringLiteral("/user/forgot-password")},
         {QStringLiteral("user-profile"), QStringLiteral("/user/profile")},
         {QStringLiteral("user-legacy-card"), QStringLiteral("/user/legacy-card")},
         {QStringLiteral("user-change-password"), QStringLiteral("/user/change-password")},
         {QStringLiteral("user-security"), QStringLiteral("/user/security")}
          }) {}

std::vector<std::shared_ptr<AppRouteGuard>> UserAppModule::buildRouteGuards() {
    return {std::make_shared<UserSecurityRouteGuard>()};
}

std::vector<AppSettingsContribution> UserAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {userAccountSettings()};
}

}  // namespace quillory::app
