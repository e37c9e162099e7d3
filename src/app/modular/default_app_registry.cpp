/*
 * Puts together the application's fixed module list and names its home module. The modules are
 * only constructed here; their services are registered later, when bootstrap() walks the list from
 * front to back.
 */
#include "app/modular/default_app_registry.h"

#include "app/modular/modules/onboarding_app_module.h"
#include "app/modular/modules/library_app_module.h"
#include "app/modular/modules/cover_app_module.h"
#include "app/modular/modules/reader_app_module.h"
#include "app/modular/modules/user_app_module.h"
#include "app/modular/modules/cloud_backup_app_module.h"
#include "app/modular/modules/cloud_backup_module_services.h"
#include "app/modular/modules/legacy_migration_app_module.h"
#include "app/modular/modules/legacy_migration_module_services.h"
#include "app/modular/modules/notifications_app_module.h"
#include "app/modular/modules/wallet_app_module.h"
#include "app/modular/modules/settings_app_module.h"
#include "app/modular/modules/community_app_module.h"
#include "app/modular/modules/growth_app_module.h"
#include "app/modular/modules/reading_app_module.h"
#include "app/modular/modules/message_app_module.h"
#include "app/modular/modules/invite_app_module.h"
#include "app/modular/modules/call_for_works_app_module.h"
#include "app/modular/modules/desktop_app_module.h"
#include "app/modular/modules/stats_app_module.h"
#include "features/user/domain/user_auth_feature_config.h"

namespace quillory::app {

AppRegistry buildDefaultAppRegistry(std::shared_ptr<user::UserAuthFeatureConfig> accountConfig) {
    // A null configuration is replaced before the list is built, so the user module is always
    // given one.
    if (!accountConfig) {
        accountConfig = std::make_shared<user::UserAuthFeatureConfig>(user::resolveDefaultBackendEnvironment());
    }
    // A module that looks up another's service while registering must stand after it: onboarding
    // registers first, stats last. The entries are also constructed in this order, and
    // accountConfig is moved into the user module, so no later entry may use it. The service
    // bundles passed to the cloud backup, legacy migration and call-for-works modules are made
    // here too, before any step of the bootstrap has run.
    std::vector<std::shared_ptr<AppModule>> modules{
        std::make_shared<OnboardingAppModule>(),
        std::make_shared<LibraryAppModule>(),
        std::make_shared<CoverAppModule>(),
        std::make_shared<ReaderAppModule>(),
        std::make_shared<UserAppModule>(std::move(accountConfig)),
        std::make_shared<CloudBackupAppModule>(cloudBackupModuleServices()),
        std::make_shared<LegacyMigrationAppModule>(legacyMigrationModuleServices()),
        std::make_shared<NotificationsAppModule>(),
        std::make_shared<WalletAppModule>(),
        std::make_shared<SettingsAppModule>(),
        std::make_shared<CommunityAppModule>(),
        std::make_shared<GrowthAppModule>(),
        std::make_shared<ReadingAppModule>(),
        std::make_shared<MessageAppModule>(),
        std::make_shared<InviteAppModule>(),
        std::make_shared<CallForWorksAppModule>(callForWorksServices()),
        std::make_shared<DesktopAppModule>(),
        std::make_shared<StatsAppModule>(),
    };
    // This has to equal the manifest id of one of the modules above. It is compared only when
    // homeModule() is called, so a mismatch shows up there and not during bootstrap().
    return AppRegistry(std::move(modules), QStringLiteral("library"));
}

}  // namespace quillory::app
