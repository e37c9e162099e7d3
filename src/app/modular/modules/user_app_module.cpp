#include "app/modular/modules/user_app_module.h"

namespace quillory::app {

UserAppModule::UserAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("user"), QStringLiteral("User"), QStringLiteral("/user/profile"),
                      QStringLiteral("Accounts, sign-in, profile and security.")},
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

}  // namespace quillory::app
