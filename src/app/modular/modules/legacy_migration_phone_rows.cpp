/*
 * Registers the phone's migration services in dependency order, all sharing one gateway and one
 * local coordinator. The gateway supplies the snapshots the probe takes, while the coordinator
 * tells both the probe and the account upgrade whether the local migration has completed. Missing
 * prerequisites cut the chain short: no database or coordinator means no rows at all, and no
 * session or preference store means only the later ones are absent. The desktop rows have to run
 * first if the direct upgrade is to find their clients.
 */
#include "app/modular/modules/legacy_migration_phone_rows.h"

#include "app/modular/app_service_registry.h"
#include "core/spawn_logged.h"
#include "data/database/app_database.h"
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/application/legacy_direct_upgrade_coordinator.h"
#include "features/migration/application/legacy_local_migration_factory.h"
#include "features/migration/application/legacy_qdoc_cloud_batch_migration_coordinator.h"
#include "features/migration/data/legacy_cloud_backup_repository.h"
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "features/migration/data/legacy_ios_migration_gateway.h"
#include "features/migration/data/legacy_migration_android_gateway.h"
#include "features/migration/data/legacy_migration_status_repository.h"
#include "features/user/application/user_session_controller.h"
#include "platform/preferences/preference_store.h"
#include "shell/platform_profile.h"

namespace quillory::app {

std::shared_ptr<migration::LegacyIdentityEvidenceGateway> platformLegacyMigrationGateway(
    const PlatformProfile& profile) {
    if (profile.isIOS) return std::make_shared<migration::LegacyIosMigrationGateway>();
    // With this source the exception leaves the phone rows before their first registration, so
    // none of them appears in the registry.
    throw StateError(QStringLiteral("the platform channel ") + migration::LegacyMigrationChannel::kName +
                     QStringLiteral(" is not available on this build"));
}

// The source is only stored here; it is called when the rows run, and then only if a database is
// registered.
LegacyMigrationServices::Rows legacyPhoneRows(LegacyPhoneGatewaySource gatewaySource) {
    return [gatewaySource](AppServiceRegistry& registry,
                           const PlatformProfile& profile) -> QCoro::Task<void> {
        const std::shared_ptr<database::AppDatabase> db = registry.find<database::AppDatabase>();
        if (!db) co_return;
        // Obtained before anything is registered, so a throwing source leaves the registry as it
        // was.
        const std::shared_ptr<migration::LegacyIdentityEvidenceGateway> gateway = gatewaySource(profile);
        std::shared_ptr<migration::LegacyMigrationCoordinator> coordinator =
            migration::createPlatformLegacyMigrationCoordinator(db, profile, gateway);
        // Without a coordinator the gateway is not registered either, and no probe is created.
        if (!coordinator) co_return;
        registry.registerSingleton(coordinator,
                                   [](migration::LegacyMigrationCoordinator& local) -> QCoro::Task<void> {
                                       local.dispose();
                                       co_return;
                                   });
        registry.registerSingleton(gateway);
        // The snapshot function shares ownership of the gateway, so the gateway lives at least as
        // long as the probe's copy of that function. A profile that is not Android is labelled
        // ios.
        auto probe = std::make_shared<migration::LegacyAndroidMigrationProbe>(
            [gateway] { return gateway->captureSnapshot(); }, coordinator->completedCheck(),
            profile.isAndroid ? migration::LegacyBackupSourcePlatform::android
                              : migration::LegacyBackupSourcePlatform::ios);
        registry.registerSingleton(probe,
                                   [](migration::LegacyAndroidMigrationProbe& started) -> QCoro::Task<void> {
                                       started.dispose();
                                       co_return;
                                   });
        // Optional: without a session the coordinator, the gateway and the probe are still
        // registered, and the probe is still started below.
        if (const auto session = registry.find<user::UserSessionController>()) {
            auto upgrade = std::make_shared<migration::LegacyAmbrelAutoUpgradeCoordinator>(gateway, session);
            registry.registerSingleton(
                upgrade, [](migration::LegacyAmbrelAutoUpgradeCoordinator& started) -> QCoro::Task<void> {
                    started.dispose();
                    co_return;
                });
            // Where the local migration already ran, nothing else will ask for the account.
            QCoro::Task<bool> asking = coordinator->hasCompletedLocalMigration();
            // The task may suspend here, and the rows below are registered only after the answer
            // arrives. The registry is held by reference and used again afterwards, so it must
            // outlive the task. An exception from the check ends the rows here, with the earlier
            // registrations kept and the probe not started.
            const bool completed = co_await asking;
            if (completed) upgrade->start();
            // The direct upgrade needs a place to keep its progress, so without a preference store
            // neither the progress store nor the coordinator is registered. The account upgrade
            // above is unaffected.
            if (const auto preferences = registry.find<platform::PreferenceStore>()) {
                auto progress = migration::LegacyDirectUpgradeProgressStore::create(preferences);
                registry.registerSingleton(progress);
                // The cloud step uses the desktop rows' clients and batch where they were registered.
                auto direct = std::make_shared<migration::LegacyDirectUpgradeCoordinator>(
                    migration::LegacyDirectUpgradeServices{
                        .probe = probe,
                        .progress = progress,
                        .local = coordinator,
                        .upgrade = upgrade,
                        .session = session,
                        .cloudBackups = registry.find<migration::LegacyCloudBackupRepository>(),
                        .linkStatus = registry.find<migration::LegacyMigrationStatusRepository>(),
                        .batch = registry.find<migration::LegacyQdocCloudBatchMigrationCoordinator>()});
                // Its three cloud services were looked up once during construction and are null
                // where the desktop rows did not register them; registering one later does not
                // reach this coordinator.
                registry.registerSingleton(
                    direct, [](migration::LegacyDirectUpgradeCoordinator& started) -> QCoro::Task<void> {
                        started.dispose();
                        co_return;
                    });
            }
        }
        // Comes last so that the services above are in place before the probe runs. It is not
        // awaited, so a slow probe does not hold up registration, and a failure is logged under
        // this prefix.
        spawnLogged(probe->start(), QStringLiteral("[legacy-migration] probe failed: "));
    };
}

}  // namespace quillory::app
