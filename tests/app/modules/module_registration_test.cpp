#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/modules/cloud_backup_app_module.h"
#include "app/modular/modules/legacy_migration_app_module.h"
#include "data/database/app_database.h"
#include "module_fixtures.h"
#include "core/app_error.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillory::app;

namespace {

struct Marker {
    QString name;
};
struct LaterMarker {};

struct RowCalls {
    int desktop = 0;
    int phone = 0;
};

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

QCoro::Task<void> settled() { co_return; }

QCoro::Task<void> failAfterRegistering(AppServiceRegistry& registry) {
    registry.registerSingleton(std::make_shared<Marker>(Marker{QStringLiteral("status client")}));
    QCoro::Task<void> first = settled();
    co_await std::move(first);
    throw quillory::StateError(QStringLiteral("archive factory failed"));
}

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
    void legacyPlatformGate_data() {
        QTest::addColumn<PlatformProfile>("profile");
        QTest::addColumn<int>("desktopRows");
        QTest::addColumn<int>("phoneRows");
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
        QCOMPARE(legacyMigrationSupported(profile), desktopRows == 1);
    }

    void legacyFactoryThatThrowsDegrades_data() {
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("before its task starts") << true;
        QTest::newRow("inside its task") << false;
    }
    void legacyFactoryThatThrowsDegrades() {
        QFETCH(bool, synchronous);
        LegacyMigrationServices services;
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
        QTest::ignoreMessage(QtDebugMsg, "legacy-migration bootstrap degraded: archive factory failed");
        const AppRuntime runtime =
            bootstrapLegacy(std::move(services), quillory::test::profileWith(&PlatformProfile::isAndroid));
        // What came before the error stays, and nothing after it runs.
        QCOMPARE(runtime.registry->get<Marker>()->name, QStringLiteral("status client"));
        QCOMPARE(phoneCalls->phone, 0);
        QVERIFY(runtime.registry->contains<AppSettingsContributionRegistry>());
    }

    void legacyPhoneRowsThatThrowKeepTheDesktopRows() {
        LegacyMigrationServices services;
        services.desktopRows = [](AppServiceRegistry& registry, const PlatformProfile&) -> QCoro::Task<void> {
            registry.registerSingleton(std::make_shared<Marker>(Marker{QStringLiteral("archive")}));
            co_return;
        };
        services.phoneRows = [](AppServiceRegistry&, const PlatformProfile&) -> QCoro::Task<void> {
            throw std::runtime_error("no legacy gateway");
        };
        QTest::ignoreMessage(QtDebugMsg, "legacy-migration bootstrap degraded: no legacy gateway");
        const AppRuntime runtime =
            bootstrapLegacy(std::move(services), quillory::test::profileWith(&PlatformProfile::isIOS));
        QCOMPARE(runtime.registry->get<Marker>()->name, QStringLiteral("archive"));
    }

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
        QCOMPARE(calls->desktop, 0);
    }

    void legacyProductModuleRegistersNothingYet() {
        const AppRuntime runtime = bootstrapLegacy({}, PlatformProfile::current());
        QCOMPARE(runtime.registry->singletonTypeNames(),
                 QStringList({"PlatformProfile", "AppSettingsContributionRegistry", "AppRouteGuardRegistry",
                              "AccountSecurityContributionRegistry"}));
        QVERIFY(LegacyMigrationAppModule().servicesPending());
    }

    void cloudBackupConditions_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("workRepository");
        QTest::addColumn<bool>("lookupsFail");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("neither") << false << false << false << QStringList{};
        QTest::newRow("no work repository") << true << false << false << QStringList{};
        QTest::newRow("no database") << false << true << false << QStringList{};
        QTest::newRow("both") << true << true << false << QStringList{"look up", "register"};
        QTest::newRow("a lookup fails") << true << true << true << QStringList{"look up"};
    }
    void cloudBackupConditions() {
        QFETCH(bool, database);
        QFETCH(bool, workRepository);
        QFETCH(bool, lookupsFail);
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        AppServiceRegistry registry;
        if (database) {
            registry.registerSingleton(std::make_shared<quillory::database::AppDatabase>(
                folder.filePath(QStringLiteral("app.sqlite"))));
        }
        auto seen = std::make_shared<QStringList>();
        CloudBackupServices services;
        services.hasWorkRepository = [workRepository](AppServiceRegistry&) { return workRepository; };
        services.lookUpRequired = [seen, lookupsFail](AppServiceRegistry&) {
            *seen << QStringLiteral("look up");
            if (lookupsFail) {
                throw quillory::StateError(QStringLiteral("Service not registered: UserSessionController"));
            }
        };
        services.registerRows = [seen](AppServiceRegistry& target) {
            *seen << QStringLiteral("register");
            target.registerSingleton(std::make_shared<LaterMarker>());
        };
        CloudBackupAppModule module(services);
        QVERIFY(!module.servicesPending());
        try {
            quillory::test::run(module.registerServices(registry));
            QVERIFY(!lookupsFail || !database || !workRepository);
        } catch (const quillory::StateError& error) {
            QVERIFY(lookupsFail);
            QCOMPARE(error.message(), QStringLiteral("Service not registered: UserSessionController"));
        }
        QCOMPARE(*seen, steps);
        QCOMPARE(registry.contains<LaterMarker>(), steps.contains(QStringLiteral("register")));
    }

    void cloudBackupProductModuleRegistersNothingYet() {
        QTemporaryDir folder;
        AppServiceRegistry registry;
        registry.registerSingleton(
            std::make_shared<quillory::database::AppDatabase>(folder.filePath(QStringLiteral("app.sqlite"))));
        CloudBackupAppModule module;
        QVERIFY(module.servicesPending());
        quillory::test::run(module.registerServices(registry));
        QCOMPARE(registry.singletonTypeNames(), QStringList({"AppDatabase"}));
    }
};

QUILLORY_TEST_CLASS(ModuleRegistrationTest)
#include "module_registration_test.moc"
