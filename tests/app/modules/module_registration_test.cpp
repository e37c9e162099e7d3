/*
 * Drives the legacy migration and cloud backup modules against hand-filled registries and checks
 * which singletons, routes and settings entries result, in what order, and what remains after a
 * failure. The migration tests pass a profile and other shell singletons through the bootstrap
 * options, run the bootstrap, then read the registry and ask the module for its routes and
 * sections. The cloud backup tests call registerServices on a registry directly. Fakes and lambdas
 * report back through shared pointers that the test also holds. Migration tests that open a
 * database dispose the runtime first and close the database afterwards.
 */
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/modules/cloud_backup_app_module.h"
#include "app/modular/modules/legacy_migration_app_module.h"
#include "app/modular/modules/legacy_migration_module_services.h"
#include "shell/app_file_picker.h"
#include "shell/platform_profile.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/application/cloud_backup_editor_quiescence.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/migration/application/legacy_android_migration_probe.h"
#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_migration_coordinator.h"
#include "features/migration/application/legacy_ambrel_auto_upgrade_coordinator.h"
#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "features/migration/data/legacy_import_materializer.h"
#include "features/migration/data/legacy_ios_migration_gateway.h"
#include "features/migration/presentation/legacy_migration_page.h"
#include "data/database/tables.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "fake_single_shot_timer.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_route_session.h"
#include "module_fixtures.h"
#include "core/app_error.h"
#include "scripted_legacy_gateway.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory::app;
using quillory::cloud_backup::CloudBackupEditorQuiescence;
using quillory::cloud_backup::CloudBackupEditorRegistry;

namespace {

// Registered by a row factory before it fails or finishes. Finding it afterwards, with the right
// name, proves that the registration was kept.
struct Marker {
    QString name;
};
// Carries no data. Its presence in the registry is the proof that registerRows ran to its end.
struct LaterMarker {};

// Counts calls instead of setting flags, so a factory that runs twice fails a comparison with 1.
struct RowCalls {
    int desktop = 0;
    int phone = 0;
};

// Both lambdas copy the shared pointer, so the counters outlive the services, which are moved into
// the module. The rows register nothing, which leaves the platform gate as the only thing the
// counts depend on.
LegacyMigrationServices recordingServices(std::shared_ptr<RowCalls> calls) {
    LegacyMigrationServices services;
    services.desktopRows = [calls](AppServiceRegistry&, const PlatformProfile&) -> QCoro::Task<void> {
        ++calls->desktop;
        co_return;
    };
    services.phoneRows = [calls](AppServiceRegistry&, const PlatformProfile&) -> QCoro::Task<void> {
        ++calls->phone;
        co_return;
    };
    return services;
}

// An empty optional leaves the registry without a PlatformProfile, which is how a test reaches the
// missing-profile failure. Otherwise the profile is copied into a new singleton, before the module
// asks for it.
AppBootstrapOptions withProfile(std::optional<PlatformProfile> profile) {
    AppBootstrapOptions options;
    options.shellServices = [profile](std::shared_ptr<AppServiceRegistry> registry) -> QCoro::Task<void> {
        if (profile) {
            registry->registerSingleton(std::make_shared<PlatformProfile>(*profile));
        }
        co_return;
    };
    return options;
}

// Gives failAfterRegistering something to await that is already finished, so no timer or event
// loop is needed.
QCoro::Task<void> settled() { co_return; }

// This is a coroutine because of the co_await, so the exception is stored in the returned task and
// comes out only when that task is awaited. The marker is registered before the throw and must
// therefore be found later.
QCoro::Task<void> failAfterRegistering(AppServiceRegistry& registry) {
    registry.registerSingleton(std::make_shared<Marker>(Marker{QStringLiteral("status client")}));
    QCoro::Task<void> first = settled();
    co_await std::move(first);
    throw quillory::StateError(QStringLiteral("archive factory failed"));
}

// The module only asks whether a workspace repository is registered.
void registerWorkspaceStandIn(AppServiceRegistry& registry) {
    registry.registerSingleton(std::shared_ptr<quillory::story::StoryWorkspaceRepository>());
}

// Records the state of the registry at the moment of the call. The step "register" becomes
// "register after the editor registry" once that registry is present, and stays "register" if the
// rows run too early.
QString stepSeen(const QString& step, const AppServiceRegistry& registry) {
    return registry.contains<CloudBackupEditorRegistry>() ? step + QStringLiteral(" after the editor registry")
                                                          : step;
}

// The module list is local, so the bootstrap has to be finished before this returns. Only the
// runtime is handed back, and callers that also need the module build their own AppRegistry.
AppRuntime bootstrapLegacy(LegacyMigrationServices services, std::optional<PlatformProfile> profile) {
    const AppRegistry modules({std::make_shared<LegacyMigrationAppModule>(std::move(services))},
                              QStringLiteral("legacy-migration"));
    return quillory::test::run(modules.bootstrap(withProfile(profile)));
}

}  // namespace


// What the legacy migration and cloud backup modules register, and when.
class ModuleRegistrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two counts are separate because the phone rows run in addition to the desktop rows:
    // android expects 1 and 1, macOS 1 and 0, linux 0 and 0. The rows built from current() take
    // their flags from the build that runs the tests, and the first of them expects that build to
    // be supported.
    void legacyPlatformGate_data() {
        QTest::addColumn<PlatformProfile>("profile");
        QTest::addColumn<int>("desktopRows");
        QTest::addColumn<int>("phoneRows");
        // Keeps whatever desktop flag the build sets and adds isWeb, to prove that web wins over a
        // desktop platform.
        PlatformProfile webOnWindows = PlatformProfile::current();
        webOnWindows.isWeb = true;
        QTest::newRow("desktop build") << PlatformProfile::current() << 1 << 0;
        QTest::newRow("macOS") << quillory::test::profileWith(&PlatformProfile::isMacOS) << 1 << 0;
        QTest::newRow("linux") << quillory::test::profileWith(&PlatformProfile::isLinux) << 0 << 0;
        QTest::newRow("web") << quillory::test::profileWith(&PlatformProfile::isWeb) << 0 << 0;
        QTest::newRow("web with a desktop flag") << webOnWindows << 0 << 0;
        QTest::newRow("android") << quillory::test::profileWith(&PlatformProfile::isAndroid) << 1 << 1;
        QTest::newRow("ios") << quillory::test::profileWith(&PlatformProfile::isIOS) << 1 << 1;
    }
    void legacyPlatformGate() {
        QFETCH(PlatformProfile, profile);
        QFETCH(int, desktopRows);
        QFETCH(int, phoneRows);
        auto calls = std::make_shared<RowCalls>();
        bootstrapLegacy(recordingServices(calls), profile);
        QCOMPARE(calls->desktop, desktopRows);
        QCOMPARE(calls->phone, phoneRows);
        // The public predicate has to agree with what the bootstrap did. For linux both sides are
        // false, for ios both are true.
        QCOMPARE(legacyMigrationSupported(profile), desktopRows == 1);
    }

    // A factory can fail in two places: while it is being called, before a task exists, or later
    // through the task it returned. The module has to catch both.
    void legacyFactoryThatThrowsDegrades_data() {
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("before its task starts") << true;
        QTest::newRow("inside its task") << false;
    }
    void legacyFactoryThatThrowsDegrades() {
        QFETCH(bool, synchronous);
        LegacyMigrationServices services;
        // This lambda must stay a plain function that returns a task. With a co_return in it, the
        // synchronous throw would be stored in the task too, and both data rows would test the
        // same path.
        services.desktopRows = [synchronous](AppServiceRegistry& registry,
                                             const PlatformProfile&) -> QCoro::Task<void> {
            if (synchronous) {
                registry.registerSingleton(std::make_shared<Marker>(Marker{QStringLiteral("status client")}));
                throw quillory::StateError(QStringLiteral("archive factory failed"));
            }
            return failAfterRegistering(registry);
        };
        auto phoneCalls = std::make_shared<RowCalls>();
        services.phoneRows = [phoneCalls](AppServiceRegistry&, const PlatformProfile&) -> QCoro::Task<void> {
            ++phoneCalls->phone;
            co_return;
        };
        // Has to come before the bootstrap that logs the text. QTest also fails the test if the
        // message never arrives, so this checks the log line as well as hiding it.
        QTest::ignoreMessage(QtDebugMsg, "legacy-migration bootstrap degraded: archive factory failed");
        const AppRuntime runtime =
            bootstrapLegacy(std::move(services), quillory::test::profileWith(&PlatformProfile::isAndroid));
        // What came before the error stays, and nothing after it runs.
        QCOMPARE(runtime.registry->get<Marker>()->name, QStringLiteral("status client"));
        // The profile is android, where the platform gate would otherwise run the phone rows once,
        // so the 0 comes from the failed desktop rows.
        QCOMPARE(phoneCalls->phone, 0);
        // The bootstrap still returns a runtime with its settings registry, so a failing factory
        // costs only the module's own rows.
        QVERIFY(runtime.registry->contains<AppSettingsContributionRegistry>());
    }

    // The reverse of the case before: the desktop rows succeed and the phone rows fail, and the
    // earlier registration has to survive.
    void legacyPhoneRowsThatThrowKeepTheDesktopRows() {
        LegacyMigrationServices services;
        services.desktopRows = [](AppServiceRegistry& registry, const PlatformProfile&) -> QCoro::Task<void> {
            registry.registerSingleton(std::make_shared<Marker>(Marker{QStringLiteral("archive")}));
            co_return;
        };
        services.phoneRows = [](AppServiceRegistry&, const PlatformProfile&) -> QCoro::Task<void> {
            // The body has no co_return, so it is not a coroutine and the exception leaves the
            // call itself. It is a std::runtime_error and not a StateError, which shows that
            // degrading does not depend on the application's own error type.
            throw std::runtime_error("no legacy gateway");
        };
        QTest::ignoreMessage(QtDebugMsg, "legacy-migration bootstrap degraded: no legacy gateway");
        const AppRuntime runtime =
            bootstrapLegacy(std::move(services), quillory::test::profileWith(&PlatformProfile::isIOS));
        QCOMPARE(runtime.registry->get<Marker>()->name, QStringLiteral("archive"));
    }

    // A missing profile is not degraded like a failing factory. It stops the bootstrap, and the
    // error names the module step as well as the missing service.
    void legacyWithoutProfileFailsItsStep() {
        auto calls = std::make_shared<RowCalls>();
        const AppRegistry modules({std::make_shared<LegacyMigrationAppModule>(recordingServices(calls))},
                                  QStringLiteral("legacy-migration"));
        try {
            quillory::test::run(modules.bootstrap(withProfile(std::nullopt)));
            QFAIL("the bootstrap went on without a platform profile");
        } catch (const quillory::StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Bootstrap failed at module:legacy-migration: "
                                                     "Service not registered: PlatformProfile"));
        }
        // The profile is needed to decide the gate, so no row may have run by the time its lookup
        // fails.
        QCOMPARE(calls->desktop, 0);
    }

    // The phone rows over a scripted gateway: the local migration and the
    // gateway, then the probe, started; the local page is routed. The
    // product's profile registers none of it.
    void legacyPhoneRows_data() {
        // The flag phone tells whether the phone rows are expected. It is a column of its own, so
        // that the expectation is not computed from the profile under test.
        QTest::addColumn<PlatformProfile>("profile");
        QTest::addColumn<bool>("phone");
        QTest::newRow("android") << quillory::test::profileWith(&PlatformProfile::isAndroid) << true;
        QTest::newRow("ios") << quillory::test::profileWith(&PlatformProfile::isIOS) << true;
        QTest::newRow("product") << PlatformProfile::current() << false;
    }
    void legacyPhoneRows() {
        QFETCH(PlatformProfile, profile);
        QFETCH(bool, phone);
        // Declared first and so destroyed last: the folder is removed only after the database in
        // it has been closed and released.
        QTemporaryDir folder;
        auto db = std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite")));
        AppBootstrapOptions options;
        options.shellServices = [profile, db](std::shared_ptr<AppServiceRegistry> registry) -> QCoro::Task<void> {
            registry->registerSingleton(std::make_shared<PlatformProfile>(profile));
            // The picker gets a null dialog service. That is enough here, because the test
            // registers the picker and never opens a file.
            registry->registerSingleton(std::make_shared<AppFilePicker>(std::shared_ptr<FileDialogs>()));
            registry->registerSingleton(db);
            co_return;
        };
        auto gateway = std::make_shared<quillory::test::legacy_gateway::ScriptedGateway>();
        // The product profile falls to the android side too, which has no effect, since that row
        // expects no phone services to be registered.
        gateway->platform = profile.isIOS ? quillory::migration::LegacyBackupSourcePlatform::ios
                                          : quillory::migration::LegacyBackupSourcePlatform::android;
        // The snapshot has a schema version and a source but no entries, and that leads the probe
        // to noLegacyData below.
        gateway->snapshot = R"({"schemaVersion":1,"sourceUrl":"file:///android_asset/www/index.html","entries":{}})";
        auto module = std::make_shared<LegacyMigrationAppModule>(
            legacyMigrationModuleServices([gateway](const PlatformProfile&) { return gateway; }));
        const AppRegistry modules({module}, QStringLiteral("legacy-migration"));
        const AppRuntime runtime = quillory::test::run(modules.bootstrap(std::move(options)));
        QStringList registered = runtime.registry->singletonTypeNames();
        // Drops the shell singletons and other names without the prefix, so the comparison covers
        // just the migration services. The lists are compared in order, so moving a registration
        // fails the test even if the set is unchanged.
        registered.removeIf([](const QString& name) { return !name.startsWith(u"Legacy"); });
        QStringList expected{"LegacyQdocCloudFileMigrationCoordinator", "LegacyArchiveFileMigrationCoordinator",
                             "LegacyImportStartupSettling"};
        if (phone) {
            expected << "LegacyMigrationCoordinator" << "LegacyIdentityEvidenceGateway" << "LegacyAndroidMigrationProbe";
        }
        QCOMPARE(registered, expected);
        // Keeps a copy of the route, so its path and builder can be used after the loop. It stays
        // empty when the module offers no route of that name, as expected for the product profile.
        std::optional<AppRouteSpec> local;
        for (const AppRouteSpec& route : module->buildRoutes(*runtime.registry)) {
            if (route.name == u"legacy-migration") local = route;
        }
        QCOMPARE(local.has_value(), phone);
        const std::vector<AppSettingsContribution> sections = module->buildSettingsContributions(*runtime.registry);
        // The first settings item follows the platform: phones open the local migration page, the
        // product opens the archive file page.
        QCOMPARE(sections.front().items.front().routeName,
                 std::optional<QString>(phone ? QStringLiteral("legacy-migration") : QStringLiteral("legacy-archive-file-migration")));
        // Only here may local be dereferenced. The comparison with phone above has already ended
        // the test if the two disagree.
        if (phone) {
            const auto probe = runtime.registry->get<quillory::migration::LegacyAndroidMigrationProbe>();
            // The bootstrap starts the probe without waiting for its result, so the check runs the
            // event loop until the state arrives. Only then is the capture count meaningful, and
            // it must be exactly one.
            QTRY_COMPARE(probe->state(), quillory::migration::LegacyAndroidMigrationProbeState::noLegacyData);
            QCOMPARE(gateway->captures, 1);
            QCOMPARE(local->path, QStringLiteral("/settings/migration/legacy-local"));
            // Lives only inside this block, so the widget is gone before the registry that the
            // build context refers to is disposed.
            QWidget parent;
            const AppRouteState state{local->path, local->path, local->name, {}, {}};
            QVERIFY(qobject_cast<quillory::migration::LegacyMigrationPage*>(
                local->builder(AppRouteBuildContext{&parent, *runtime.registry, state})));
        }
        // The runtime is const, so dispose is called on a copy that refers to the same registry.
        // The database is closed after it, because registered services may use it until they are
        // disposed.
        quillory::test::run(AppRuntime(runtime).dispose());
        db->close();
    }

    // With the session: the auto-upgrade, started at once only where the
    // local migration already completed (a damaged receipt counts), and the
    // direct upgrade's progress store and its coordinator.
    void legacyPhoneRowsWithTheSession_data() {
        // The only difference between the two rows is a receipt in the database. The registered
        // services are the same in both, and what changes is whether the auto-upgrade starts.
        QTest::addColumn<bool>("completedEarlier");
        QTest::newRow("migrated before") << true;
        QTest::newRow("not migrated") << false;
    }
    void legacyPhoneRowsWithTheSession() {
        QFETCH(bool, completedEarlier);
        QTemporaryDir folder;
        auto db = std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite")));
        if (completedEarlier) {
            // Written before the bootstrap, so that the receipt is there when the module first
            // looks for it. Its value is an empty JSON array, and the probe must still end in
            // alreadyCompleted.
            quillory::test::run(db->insertOrReplace(quillory::database::AppSettingsEntriesCompanion{
                .key = quillory::migration::LegacyImportMaterializer::kLocalReceiptKey,
                .valueJson = QStringLiteral("[]"),
                .updatedAt = qint64(1)}));
        }
        // One store is shared by the identity snapshots, the sign-out marker and the registry, so
        // the session and the module see the same preferences.
        auto preferences = std::make_shared<quillory::platform::MemoryPreferenceStore>();
        quillory::user::UserSessionControllerServices sessionServices;
        sessionServices.repository = std::make_shared<quillory::user::QuilloryUserAuthRepository>(
            std::make_shared<quillory::user::UserAuthFeatureConfig>(quillory::user::UserBackendEnvironment::remoteProd,
                                                                    quillory::user::UserDeploymentSettings::shipped(),
                                                                    QStringLiteral("en")),
            std::make_shared<quillory::user::SecureUserTokenStore>(std::make_shared<MemoryAppSecureStore>()));
        sessionServices.snapshots = std::make_shared<quillory::user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        sessionServices.signOutMarker = std::make_shared<quillory::user::ExplicitSignOutMarker>(preferences);
        sessionServices.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        auto session = std::make_shared<quillory::user::UserSessionController>(std::nullopt, std::move(sessionServices));
        // The session is started with an empty in-memory token store and no saved identity, and
        // finishes before the module is bootstrapped, so the module meets a settled guest session.
        quillory::test::run(session->bootstrap());
        AppBootstrapOptions options;
        // No AppFilePicker is registered here, and the archive coordinator is still expected in
        // the list below.
        options.shellServices = [db, preferences, session](std::shared_ptr<AppServiceRegistry> registry) -> QCoro::Task<void> {
            registry->registerSingleton(
                std::make_shared<PlatformProfile>(quillory::test::profileWith(&PlatformProfile::isAndroid)));
            registry->registerSingleton(db);
            // The type argument registers the store under its interface. Without it the type would
            // be deduced as MemoryPreferenceStore, and a lookup of PreferenceStore would not find
            // it.
            registry->registerSingleton<quillory::platform::PreferenceStore>(preferences);
            registry->registerSingleton(session);
            co_return;
        };
        auto gateway = std::make_shared<quillory::test::legacy_gateway::ScriptedGateway>();
        gateway->snapshot = R"({"schemaVersion":1,"sourceUrl":"file:///android_asset/www/index.html","entries":{}})";
        auto module = std::make_shared<LegacyMigrationAppModule>(
            legacyMigrationModuleServices([gateway](const PlatformProfile&) { return gateway; }));
        const AppRegistry modules({module}, QStringLiteral("legacy-migration"));
        const AppRuntime runtime = quillory::test::run(modules.bootstrap(std::move(options)));
        QStringList routes;
        for (const AppRouteSpec& route : module->buildRoutes(*runtime.registry)) routes << route.name;
        QVERIFY(routes.contains(QStringLiteral("legacy-direct-upgrade")));
        QStringList registered = runtime.registry->singletonTypeNames();
        registered.removeIf([](const QString& name) { return !name.startsWith(u"Legacy"); });
        QCOMPARE(registered, QStringList({"LegacyQdocCloudFileMigrationCoordinator", "LegacyArchiveFileMigrationCoordinator",
                                          "LegacyImportStartupSettling", "LegacyMigrationCoordinator", "LegacyIdentityEvidenceGateway",
                                          "LegacyAndroidMigrationProbe", "LegacyAmbrelAutoUpgradeCoordinator",
                                          "LegacyDirectUpgradeProgressStore", "LegacyDirectUpgradeCoordinator"}));
        // A started coordinator reads the guest's evidence at once.
        QTRY_COMPARE(gateway->evidenceReads, completedEarlier ? 1 : 0);
        const auto probe = runtime.registry->get<quillory::migration::LegacyAndroidMigrationProbe>();
        // A completed local migration has to end the probe as alreadyCompleted, although the same
        // empty snapshot gives noLegacyData without the receipt.
        QTRY_COMPARE(probe->state(), completedEarlier ? quillory::migration::LegacyAndroidMigrationProbeState::alreadyCompleted
                                                      : quillory::migration::LegacyAndroidMigrationProbeState::noLegacyData);
        // Repeats the count after the probe has finished. This catches a late read in the row that
        // expects 0 and a second read in the row that expects 1.
        QCOMPARE(gateway->evidenceReads, completedEarlier ? 1 : 0);
        quillory::test::run(AppRuntime(runtime).dispose());
        db->close();
    }

    // Android without the native channel: the phone rows degrade, the desktop rows stay.
    void legacyAndroidWithoutTheChannelDegrades() {
        // Uses the services without a scripted gateway, so creating the gateway for android fails
        // on a build that lacks the channel.
        QTemporaryDir folder;
        auto db = std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite")));
        AppBootstrapOptions options;
        options.shellServices = [db](std::shared_ptr<AppServiceRegistry> registry) -> QCoro::Task<void> {
            registry->registerSingleton(
                std::make_shared<PlatformProfile>(quillory::test::profileWith(&PlatformProfile::isAndroid)));
            registry->registerSingleton(db);
            co_return;
        };
        const AppRegistry modules({std::make_shared<LegacyMigrationAppModule>(legacyMigrationModuleServices())},
                                  QStringLiteral("legacy-migration"));
        // The text has to match the whole message, channel name included, or QTest lets the
        // message through and fails the test for the one it missed.
        QTest::ignoreMessage(QtDebugMsg, "legacy-migration bootstrap degraded: the platform channel "
                                         "quillory/legacy_migration is not available on this build");
        const AppRuntime runtime = quillory::test::run(modules.bootstrap(std::move(options)));
        QVERIFY(runtime.registry->contains<quillory::migration::LegacyArchiveFileMigrationCoordinator>());
        // Together with the line above this marks where the failure stopped: the archive
        // coordinator belongs to the desktop rows, the local migration coordinator to the phone
        // rows.
        QVERIFY(!runtime.registry->contains<quillory::migration::LegacyMigrationCoordinator>());
        quillory::test::run(AppRuntime(runtime).dispose());
        db->close();
    }

    // iOS needs no channel: its gateway reads the shared container itself.
    void legacyIosGatewayReadsTheContainer() {
        // Only the concrete type is checked. The cast gives null for another gateway, and the
        // temporary that owns the gateway lives until the whole expression has been evaluated.
        QVERIFY(dynamic_cast<quillory::migration::LegacyIosMigrationGateway*>(
            platformLegacyMigrationGateway(quillory::test::profileWith(&PlatformProfile::isIOS)).get()));
    }

    // The product's rows: the status client with the account services, then
    // over the database the cloud-file coordinator, the cloud-backup client
    // and the batch (with the account services) and the archive coordinator;
    // with them their routes and the cloud entry.
    void legacyProductRowsNeedTheirServices_data() {
        // The four rows cover each combination of the two requirements. The status repository
        // needs only the account, the file coordinators only the database, and the cloud backup
        // repository and the batch coordinator need both, so they appear in the first row alone.
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("database and account")
            << true << true
            << QStringList{"LegacyMigrationStatusRepository", "LegacyQdocCloudFileMigrationCoordinator",
                           "LegacyCloudBackupRepository", "LegacyQdocCloudBatchMigrationCoordinator",
                           "LegacyArchiveFileMigrationCoordinator", "LegacyImportStartupSettling"}
            << QStringList{"legacy-migration-center", "legacy-cloud-backup-recovery", "legacy-cloud-file-migration",
                           "legacy-archive-file-migration"};
        QTest::newRow("database only")
            << true << false
            << QStringList{"LegacyQdocCloudFileMigrationCoordinator", "LegacyArchiveFileMigrationCoordinator",
                           "LegacyImportStartupSettling"}
            << QStringList{"legacy-cloud-file-migration", "legacy-archive-file-migration"};
        QTest::newRow("account only") << false << true << QStringList{"LegacyMigrationStatusRepository"}
                                      << QStringList{"legacy-migration-center"};
        QTest::newRow("neither") << false << false << QStringList{} << QStringList{};
    }
    void legacyProductRowsNeedTheirServices() {
        QFETCH(bool, database);
        QFETCH(bool, account);
        QFETCH(QStringList, registered);
        QFETCH(QStringList, routes);
        QTemporaryDir folder;
        auto db = std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite")));
        AppBootstrapOptions options;
        // The database object exists in every row, but the module can see it only when it is
        // registered. The profile and the picker are always there, so a difference between rows
        // comes from the two flags.
        options.shellServices = [database, account, db](std::shared_ptr<AppServiceRegistry> registry) -> QCoro::Task<void> {
            registry->registerSingleton(std::make_shared<PlatformProfile>(PlatformProfile::current()));
            registry->registerSingleton(std::make_shared<AppFilePicker>(std::shared_ptr<FileDialogs>()));
            if (database) registry->registerSingleton(db);
            if (account) {
                registry->registerSingleton(std::make_shared<quillory::user::UserAuthFeatureConfig>(
                    quillory::user::UserBackendEnvironment::remoteProd));
                // The session has no services and is never bootstrapped. The test needs it to be
                // present, not to work.
                auto session = std::make_shared<quillory::user::UserSessionController>(
                    std::nullopt, quillory::user::UserSessionControllerServices{});
                registry->registerSingleton(session);
                // The same object is registered a second time under the route interface, since a
                // lookup by that type would not find the concrete registration.
                registry->registerSingleton<AppRouteSession>(session);
            }
            co_return;
        };
        auto module = std::make_shared<LegacyMigrationAppModule>(legacyMigrationModuleServices());
        const AppRegistry modules({module}, QStringLiteral("legacy-migration"));
        const AppRuntime runtime = quillory::test::run(modules.bootstrap(std::move(options)));
        QStringList seen = runtime.registry->singletonTypeNames();
        seen.removeIf([](const QString& name) { return !name.startsWith(u"Legacy"); });
        QCOMPARE(seen, registered);
        QStringList available;
        for (const AppRouteSpec& route : module->buildRoutes(*runtime.registry)) {
            // The route list may hold entries that are marked unavailable, so the test compares
            // only those a user could open.
            if (route.available) available << route.name;
        }
        QCOMPARE(available, routes);
        const std::vector<AppSettingsContribution> sections = module->buildSettingsContributions(*runtime.registry);
        // One section appears as soon as either requirement is met, and none when both are
        // missing. The guard after it keeps the empty case from being indexed.
        QCOMPARE(sections.size(), std::size_t(database || account ? 1 : 0));
        if (!sections.empty()) {
            // The account decides the first item, even when the database is there too: with both,
            // it opens the migration center, and with the database alone the archive file page.
            QCOMPARE(sections[0].items.front().routeName,
                     std::optional<QString>(account ? QStringLiteral("legacy-migration-center")
                                                    : QStringLiteral("legacy-archive-file-migration")));
        }
        // Indexing is allowed without another check, because a registered database implies the one
        // section verified above. The cloud entry comes last and keeps its id in both cases. Only
        // its target changes, to backup recovery with an account and to file migration without.
        if (database) {
            QCOMPARE(sections[0].items.back().id, QStringLiteral("legacy-migration.cloud-backup-entry"));
            QCOMPARE(sections[0].items.back().routeName,
                     std::optional<QString>(account ? QStringLiteral("legacy-cloud-backup-recovery")
                                                    : QStringLiteral("legacy-cloud-file-migration")));
        }
        QVERIFY(!module->servicesPending());
        quillory::test::run(AppRuntime(runtime).dispose());
        db->close();
    }

    // Both requirements must hold before any step runs, so the first three rows expect an empty
    // list. When a lookup fails, the list ends after "look up", because registration must not
    // begin.
    void cloudBackupConditions_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("workRepository");
        QTest::addColumn<bool>("lookupsFail");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("neither") << false << false << false << QStringList{};
        QTest::newRow("no work repository") << true << false << false << QStringList{};
        QTest::newRow("no database") << false << true << false << QStringList{};
        QTest::newRow("both") << true << true << false
                              << QStringList{"look up", "register after the editor registry"};
        QTest::newRow("a lookup fails") << true << true << true << QStringList{"look up"};
    }
    void cloudBackupConditions() {
        QFETCH(bool, database);
        QFETCH(bool, workRepository);
        QFETCH(bool, lookupsFail);
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        // Destroyed before the folder above, so the database it holds is released before its file
        // is removed.
        AppServiceRegistry registry;
        if (database) {
            registry.registerSingleton(std::make_shared<quillory::database::AppDatabase>(
                folder.filePath(QStringLiteral("app.sqlite"))));
        }
        if (workRepository) {
            registerWorkspaceStandIn(registry);
        }
        // Shared with the lambdas, because the module works on its own services while the test
        // reads the steps afterwards.
        auto seen = std::make_shared<QStringList>();
        CloudBackupServices services;
        services.hasWorkRepository = [](AppServiceRegistry& target) {
            return target.contains<quillory::story::StoryWorkspaceRepository>();
        };
        // The step is noted before the throw, so a failing lookup still leaves its trace. The
        // plain name also proves that the editor registry did not exist yet, as stepSeen would
        // have added a suffix.
        services.lookUpRequired = [seen, lookupsFail](AppServiceRegistry& target) {
            *seen << stepSeen(QStringLiteral("look up"), target);
            if (lookupsFail) {
                throw quillory::StateError(QStringLiteral("Service not registered: UserSessionController"));
            }
        };
        services.registerRows = [seen](AppServiceRegistry& target) {
            *seen << stepSeen(QStringLiteral("register"), target);
            target.registerSingleton(std::make_shared<LaterMarker>());
        };
        CloudBackupAppModule module(services);
        QVERIFY(!module.servicesPending());
        try {
            quillory::test::run(module.registerServices(registry));
            // Reaching this line is right unless all three flags are true. With a database and a
            // repository but lookupsFail false, the first term holds. With all three true, every
            // term is false and the test fails, because the error should have come out of run.
            QVERIFY(!lookupsFail || !database || !workRepository);
        } catch (const quillory::StateError& error) {
            // An error is allowed only where the row asked for one, and it has to arrive with its
            // message unchanged. Unlike a failing legacy factory, a failed lookup is not degraded
            // by registerServices.
            QVERIFY(lookupsFail);
            QCOMPARE(error.message(), QStringLiteral("Service not registered: UserSessionController"));
        }
        QCOMPARE(*seen, steps);
        // Two steps mean that the lookup and the registration both ran, which is true for the row
        // "both" alone.
        const bool rowsRegistered = steps.size() == 2;
        QCOMPARE(registry.contains<LaterMarker>(), rowsRegistered);
        // Nothing is made when a lookup fails, the editor registry included.
        QCOMPARE(registry.contains<CloudBackupEditorRegistry>(), rowsRegistered);
    }

    // These lists hold every singleton in the registry, without a name filter, so an extra
    // registration fails the test. With one requirement missing, the registry must be exactly as
    // it was before.
    void cloudBackupProductModuleRegistersTheEditorRegistry_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("workRepository");
        QTest::addColumn<QStringList>("singletons");
        QTest::newRow("database only") << true << false << QStringList{"AppDatabase"};
        QTest::newRow("work repository only") << false << true << QStringList{"StoryWorkspaceRepository"};
        QTest::newRow("both") << true << true
                              << QStringList{"AppDatabase", "StoryWorkspaceRepository", "CloudBackupEditorRegistry",
                                             "CloudBackupEditorQuiescence"};
    }
    void cloudBackupProductModuleRegistersTheEditorRegistry() {
        QFETCH(bool, database);
        QFETCH(bool, workRepository);
        QFETCH(QStringList, singletons);
        QTemporaryDir folder;
        AppServiceRegistry registry;
        if (database) {
            registry.registerSingleton(
                std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite"))));
        }
        if (workRepository) {
            registerWorkspaceStandIn(registry);
        }
        CloudBackupAppModule module;
        // Built without services, the module reports them as pending, whereas the one given its
        // services in the test before does not. It still registers the editor registry when both
        // requirements are met.
        QVERIFY(module.servicesPending());
        quillory::test::run(module.registerServices(registry));
        QCOMPARE(registry.singletonTypeNames(), singletons);
        if (!registry.contains<CloudBackupEditorRegistry>()) {
            // The remaining checks need the editor registry, which the two rows with a single
            // requirement do not have.
            return;
        }
        // One object under both types, disposed with the registry.
        const auto editors = registry.get<CloudBackupEditorRegistry>();
        // The cast turns the concrete pointer into the interface pointer before comparing. With
        // several base classes the two addresses can differ, although the object is the same.
        QCOMPARE(registry.get<CloudBackupEditorQuiescence>().get(),
                 static_cast<CloudBackupEditorQuiescence*>(editors.get()));
        // The spy is connected before the disposal, so a count of 0 means that the signal was not
        // sent, not that nobody was listening.
        QSignalSpy changes(editors.get(), &CloudBackupEditorRegistry::changed);
        quillory::test::run(registry.dispose());
        // The local shared pointer keeps the object alive after the registry has let go of it, so
        // it can still be asked and called.
        QVERIFY(editors->isDisposed());
        // A late notification from an editor has to be harmless: the call returns and no change is
        // announced.
        editors->notifyEditorStateChanged(QStringLiteral("work-1"));
        QCOMPARE(changes.count(), 0);
    }
};

// The class carries Q_OBJECT inside a source file, so the moc include has to follow its definition
// here.
QUILLORY_TEST_CLASS(ModuleRegistrationTest)
#include "module_registration_test.moc"
