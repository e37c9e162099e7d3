/*
 * Starts the real application view over the rig and checks when it opens the direct upgrade by
 * itself. StartRig::start() assembles the modules and bootstraps them with the rig's own services,
 * so a second start sees the database, session and progress left by the first. The tests then wait
 * on the router and on objects taken from the view's registry. The rig must outlive each view,
 * because the view holds a pointer to its session holder and callbacks into it.
 */
#include "test_registry.h"

#include "../../app/router/router_fixtures.h"
#include "app/app_root_view.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/modules/legacy_migration_app_module.h"
#include "app/modular/modules/legacy_migration_module_services.h"
#include "app/router/app_router.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/user/application/user_session_notifier.h"
#include "legacy_direct_upgrade_rig.h"

#include <QTest>

namespace legacy_direct_upgrade_start_test {

using namespace quillory;
using namespace quillory::app;
using legacy_direct_upgrade_test::cloudQdoc;
using legacy_direct_upgrade_test::DirectRig;

const QString kUpgradePath = QStringLiteral("/migration/legacy/direct-upgrade");

// The application's start over the real migration module on a phone: the
// rig's database, preferences, session and local server stay across starts.
struct StartRig : DirectRig {
    std::unique_ptr<AppRootView> start(const PlatformProfile& profile) {
        std::vector<std::shared_ptr<AppModule>> modules;
        // Branches 0, 1, 3 and 4; the library module below fills branch 2. It stands apart because
        // its id and path differ: library lives at /home, the path the tests expect when nothing
        // redirects.
        const std::vector<std::tuple<QString, int, QString>> tabs = {
            {QStringLiteral("reading"), 0, QStringLiteral("/reading-home")},
            {QStringLiteral("community"), 1, QStringLiteral("/community-home")},
            {QStringLiteral("calls"), 3, QStringLiteral("/calls")},
            {QStringLiteral("mine"), 4, QStringLiteral("/mine")}};
        for (const auto& [id, branch, path] : tabs) {
            modules.push_back(std::make_shared<test::RouterTestModule>(
                id, branch, std::vector<std::pair<QString, QString>>{{id, path}}));
        }
        modules.push_back(std::make_shared<test::RouterTestModule>(
            QStringLiteral("library"), 2,
            std::vector<std::pair<QString, QString>>{{QStringLiteral("library"), QStringLiteral("/home")}}));
        // Ignores the profile and hands out the rig's gateway, so the tests control its evidence
        // and can count its captures.
        modules.push_back(std::make_shared<LegacyMigrationAppModule>(
            legacyMigrationModuleServices([this](const PlatformProfile&) { return gateway; })));
        AppRootViewOptions options;
        options.modules = std::make_shared<const AppRegistry>(std::move(modules), QStringLiteral("library"));
        options.session = &sessionHolder;
        options.bootstrap.shellServices = [this, profile](std::shared_ptr<AppServiceRegistry> registry) {
            return registerShell(std::move(registry), profile);
        };
        auto view = std::make_unique<AppRootView>(std::move(options));
        view->resize(412, 900);
        view->show();
        return view;
    }
    // Takes its parameters by value: a coroutine keeps copies in its frame, while references could
    // dangle after a suspension.
    QCoro::Task<void> registerShell(std::shared_ptr<AppServiceRegistry> registry, PlatformProfile profile) {
        registry->registerSingleton(std::make_shared<PlatformProfile>(profile));
        // Registered under the interface type, the type it is looked up by. Being the rig's own
        // store, it carries the saved progress from one start to the next.
        registry->registerSingleton<platform::PreferenceStore>(progressPreferences);
        registry->registerSingleton(db);
        registry->registerSingleton(session);
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        registry->registerSingleton(std::make_shared<user::UserAuthFeatureConfig>(
            user::UserBackendEnvironment::remoteProd, settings, QStringLiteral("en")));
        registry->registerSingleton<settings::AppSettingsRepository>(
            std::make_shared<settings::DatabaseAppSettingsRepository>(db));
        // With nothing to await, this is what makes the function a coroutine and lets it return a
        // finished task.
        co_return;
    }

    user::UserSessionNotifier sessionHolder;
};

class LegacyDirectUpgradeStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstStartUpgradesAndTheSecondStaysHome() {
        StartRig rig;
        // All answers are queued before the start, because the upgrade runs without any further
        // step from the test.
        rig.signedInUpgrade();
        rig.boundMethod(true);
        rig.serveCloud({cloudQdoc("c1"), cloudQdoc("c2")});
        {
            const std::unique_ptr<AppRootView> first = rig.start(test::phoneProfile());
            QTRY_COMPARE(first->phase(), AppRootView::Phase::Running);
            // No test step navigates here; the start itself has to open this page after looking at
            // the phone's data.
            QTRY_COMPARE_WITH_TIMEOUT(first->router()->currentPath(), kUpgradePath, 15000);
            // Taken from the view's registry, since the coordinator at work is the module's, not
            // rig.direct.
            const auto direct = first->registry()->get<migration::LegacyDirectUpgradeCoordinator>();
            // Settled either way; a failure names its code.
            QTRY_VERIFY_WITH_TIMEOUT(direct->state().stage == migration::LegacyDirectUpgradeStage::completed ||
                                         direct->state().stage == migration::LegacyDirectUpgradeStage::failed,
                                     30000);
            QVERIFY2(direct->state().stage == migration::LegacyDirectUpgradeStage::completed,
                     qPrintable(direct->state().code.value_or(QStringLiteral("no code"))));
            QCOMPARE(direct->state().cloudImportedCount, 2);
            // Two works from the cloud documents c1 and c2, which leaves two from the phone's
            // local migration.
            QCOMPARE(rig.works(), 4);
            // The stored value is what the next start reads, and completed asks for no resume.
            QCOMPARE(rig.stored(), migration::LegacyDirectUpgradeProgress::completed);
            auto* done = first->findChild<QAbstractButton*>(QStringLiteral("legacy-direct-upgrade-done"));
            QVERIFY(done != nullptr);
            done->click();
            QTRY_COMPARE(first->router()->currentPath(), QStringLiteral("/home"));
        }
        {
            // The first view is gone by now, closed at the end of its block, so the two starts
            // never overlap.
            const std::unique_ptr<AppRootView> second = rig.start(test::phoneProfile());
            QTRY_COMPARE(second->phase(), AppRootView::Phase::Running);
            const auto probe = second->registry()->get<migration::LegacyAndroidMigrationProbe>();
            // The path alone would prove nothing yet, as the view is at home before the probe has
            // finished. Waiting until it leaves idle and probing gives a wrong redirect the chance
            // to happen; the event pass below delivers what is still queued.
            QTRY_VERIFY_WITH_TIMEOUT(
                probe->state() != migration::LegacyAndroidMigrationProbeState::idle &&
                    probe->state() != migration::LegacyAndroidMigrationProbeState::probing,
                15000);
            QCoreApplication::processEvents();
            QCOMPARE(second->router()->currentPath(), QStringLiteral("/home"));
        }
        // Still 4: the second start imported nothing twice.
        QCOMPARE(rig.works(), 4);
    }

    void theProductDesktopStaysHome() {
        StartRig rig;
        const std::unique_ptr<AppRootView> view = rig.start(PlatformProfile::current());
        QTRY_COMPARE(view->phase(), AppRootView::Phase::Running);
        // The profile of the machine running the tests gets no upgrade coordinator at all, rather
        // than one that stays idle.
        QVERIFY(!view->registry()->contains<migration::LegacyDirectUpgradeCoordinator>());
        QCoreApplication::processEvents();
        QCOMPARE(view->router()->currentPath(), QStringLiteral("/home"));
        // The phone's data is not even read. This also relies on the rig building its own probe
        // without capturing a snapshot.
        QCOMPARE(rig.gateway->captures, 0);
    }
};

}  // namespace legacy_direct_upgrade_start_test

using legacy_direct_upgrade_start_test::LegacyDirectUpgradeStartTest;
// The using declaration above lets the macro name the class without its namespace.
QUILLORY_TEST_CLASS(LegacyDirectUpgradeStartTest)
#include "legacy_direct_upgrade_start_test.moc"
