// The cloud-backup module with the backup feature's services: what the
// product registers, and nothing half-made when an account service is missing.

#include "fresh_product_profile.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_registry.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/cloud_backup_module_services.h"
#include "core/app_error.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_backup_runtime.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/cloud_backup/presentation/cloud_space_page.h"
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"
#include "features/story/data/cover_file_storage.h"
#include "features/library/presentation/library_work_cloud_badge.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory::app;
namespace cloud_backup = quillory::cloud_backup;

// Each test boots the whole product on a fresh profile, with test::run driving the coroutines to
// their end, and disposes the runtime itself before it returns.
class CloudBackupModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theProductRegistersTheBackupServices() {
        quillory::test::FreshProductProfile profile;
        const AppRegistry registry = buildDefaultAppRegistry();
        AppRuntime runtime = quillory::test::run(registry.bootstrap(profile.bootstrapOptions()));
        const std::shared_ptr<AppServiceRegistry> services = runtime.registry;
        QVERIFY(services->contains<cloud_backup::CloudBackupNetworkPreferences>());
        QVERIFY(services->contains<cloud_backup::CloudBackupStateStore>());
        QVERIFY(services->contains<cloud_backup::CloudBackupRemoteRepository>());
        QVERIFY(services->contains<cloud_backup::CloudBackupCoordinator>());
        QVERIFY(services->contains<cloud_backup::CloudBackupRuntime>());
        // The comparisons below read these names as registration order. That order matters because
        // disposal runs through it backwards, so a service registered later ends before the ones
        // it may depend on.
        const QStringList names = services->singletonTypeNames();
        QVERIFY(names.indexOf(QStringLiteral("CloudBackupEditorRegistry")) <
                names.indexOf(QStringLiteral("CloudBackupNetworkPreferences")));
        QVERIFY(names.indexOf(QStringLiteral("CloudBackupStateStore")) <
                names.indexOf(QStringLiteral("CloudBackupRemoteRepository")));
        // The hand-off client's row lies between the state store and the backup client.
        QVERIFY(services->contains<cloud_backup::WritingHandoffRepository>());
        QVERIFY(names.indexOf(QStringLiteral("CloudBackupStateStore")) <
                names.indexOf(QStringLiteral("WritingHandoffRepository")));
        QVERIFY(names.indexOf(QStringLiteral("WritingHandoffRepository")) <
                names.indexOf(QStringLiteral("CloudBackupRemoteRepository")));
        // The registry disposes in reverse: the runtime, then the coordinator, then the client.
        QVERIFY(names.indexOf(QStringLiteral("CloudBackupRemoteRepository")) <
                names.indexOf(QStringLiteral("CloudBackupCoordinator")));
        QVERIFY(names.indexOf(QStringLiteral("CloudBackupCoordinator")) <
                names.indexOf(QStringLiteral("CloudBackupRuntime")));
        // The settings page now has the cloud space section.
        QStringList sections;
        for (const AppSettingsContribution& section : services->get<AppSettingsContributionRegistry>()->sections) {
            sections << section.id;
        }
        QVERIFY2(sections.contains(QStringLiteral("cloud_backup")), qPrintable(sections.join(u',')));
        // The cloud space route builds its page, listing the work of "workId" first.
        CloudBackupAppModule module(cloudBackupModuleServices());
        // This module is a new one whose registerServices has not run, so the routes are decided
        // by the registry passed in: the full one gives both pages, the bare one further down
        // gives neither.
        const std::vector<AppRouteSpec> routes = module.buildRoutes(*services);
        const auto space = std::find_if(routes.cbegin(), routes.cend(),
                                        [](const AppRouteSpec& route) { return route.name == u"cloud-space"; });
        QVERIFY(space != routes.cend());
        QVERIFY(space->available);
        QCOMPARE(space->path, QStringLiteral("/cloud-space"));
        {
            // The state carries the full location, the path, the route name, then the path
            // parameters and the query parameters. Here workId travels in the query, so the path
            // parameters are empty; the hand-off route below has it the other way round.
            const AppRouteState state{QStringLiteral("/cloud-space?workId=w"), QStringLiteral("/cloud-space"),
                                      QStringLiteral("cloud-space"), {}, {{QStringLiteral("workId"), QStringLiteral("w")}}};
            QWidget parent;
            // The page becomes a child of the local parent widget, which deletes it at the end of
            // the block, while the services it was built from are still running.
            QWidget* page = space->builder(AppRouteBuildContext{&parent, *services, state});
            QVERIFY(qobject_cast<cloud_backup::CloudSpacePage*>(page) != nullptr);
            QCOMPARE(page->parent(), &parent);
        }
        // The hand-off wait page at its token's route.
        const auto wait = std::find_if(routes.cbegin(), routes.cend(), [](const AppRouteSpec& route) {
            return route.name == u"writing-handoff-wait";
        });
        QVERIFY(wait != routes.cend());
        QVERIFY(wait->available);
        QCOMPARE(wait->path, QStringLiteral("/writing-handoff/:token"));
        {
            // The path /writing-handoff/:token matched against /writing-handoff/t gives token = t,
            // which the state supplies ready made because no router runs here.
            const AppRouteState state{QStringLiteral("/writing-handoff/t"), QStringLiteral("/writing-handoff/t"),
                                      QStringLiteral("writing-handoff-wait"), {{QStringLiteral("token"), QStringLiteral("t")}}, {}};
            QWidget parent;
            QWidget* page = wait->builder(AppRouteBuildContext{&parent, *services, state});
            QVERIFY(qobject_cast<cloud_backup::WritingHandoffWaitPage*>(page) != nullptr);
        }
        // Without the engine there is neither route.
        AppServiceRegistry bare;
        // With no services the routes are left out of the list, not merely marked unavailable.
        for (const AppRouteSpec& route : module.buildRoutes(bare)) {
            QVERIFY(route.name != u"cloud-space" && route.name != u"writing-handoff-wait");
        }
        // Signed out, the coordinator refuses the screens' operations.
        try {
            // The fresh profile has no signed-in account, so enable must throw. QFAIL reports the
            // case where it returns normally, and the message is compared because the code in it
            // names the reason.
            quillory::test::run(services->get<cloud_backup::CloudBackupCoordinator>()->enable(QStringLiteral("w")));
            QFAIL("enable did not fail");
        } catch (const quillory::StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("cloud_backup_auth_required"));
        }
        quillory::test::run(runtime.dispose());
    }

    void theWorkBadgeReadsThePausedRowAndDisposalEndsEveryService() {
        quillory::test::FreshProductProfile profile;
        const AppRegistry registry = buildDefaultAppRegistry();
        AppRuntime runtime = quillory::test::run(registry.bootstrap(profile.bootstrapOptions()));
        const std::shared_ptr<AppServiceRegistry> services = runtime.registry;
        const auto session = services->get<quillory::user::UserSessionController>();
        const auto states = services->get<cloud_backup::CloudBackupStateStore>();
        quillory::json::Json record = quillory::json::Json::object();
        // This id has to equal accountId in the row written below: the badge is given no account,
        // just a session, a store and a work id, so it has to learn the account from the session.
        record["id"] = "u-1";
        session->applyTokenRefresh(QStringLiteral("token"), record);
        cloud_backup::CloudBackupWorkState paused;
        paused.accountId = QStringLiteral("u-1");
        paused.workId = QStringLiteral("w");
        paused.enabled = true;
        paused.pausedReason = QStringLiteral("cloud_backup_quota_exceeded");
        // The write is finished before the badge is built, so the badge's own read finds the row.
        quillory::test::run(states->write(paused));
        {
            using quillory::library::LibraryWorkCloudBadge;
            // No parent is passed, so the unique_ptr owns the badge. The builder's result is cast
            // because the form and the settled signal belong to the concrete class; another type
            // would give null and fail the next check.
            const std::unique_ptr<LibraryWorkCloudBadge> badge(qobject_cast<LibraryWorkCloudBadge*>(
                quillory::library::buildLibraryWorkCloudBadge(session, states, QStringLiteral("w"))));
            QVERIFY(badge != nullptr);
            // The badge may have finished loading already. A spy sees only signals sent after it
            // was made, so waiting without this check could time out on a badge that had settled.
            if (!badge->isSettled()) {
                QSignalSpy settled(badge.get(), &LibraryWorkCloudBadge::settled);
                QVERIFY(settled.wait());
            }
            QCOMPARE(badge->form(), LibraryWorkCloudBadge::Form::paused);
        }
        // These shared pointers are taken before the disposal so that both objects can still be
        // called after it.
        const auto coordinator = services->get<cloud_backup::CloudBackupCoordinator>();
        const auto remote = services->get<cloud_backup::CloudBackupRemoteRepository>();
        quillory::test::run(runtime.dispose());
        // The coordinator takes no more work (the closed database would refuse
        // its write), and the client sends nothing.
        quillory::test::run(coordinator->enable(QStringLiteral("w-other")));
        // The two ended services answer differently: enable above returns without an error,
        // whereas the client throws.
        try {
            quillory::test::run(remote->listWorks());
            QFAIL("the closed client sent a request");
        } catch (const quillory::StateError& error) {
            // The exact message tells this refusal apart from a failed network request, which is
            // how the test knows that nothing was sent.
            QCOMPARE(error.message(), QStringLiteral("The cloud backup client is closed."));
        }
    }

    // The product's own services, one of them left out. The module makes the
    // editor registry itself, so its row calls the rows' step directly.
    void withoutTheAccountServicesNothingIsMade_data() {
        // The string does two jobs: it selects the service to leave out and is the type name
        // expected at the end of the error message.
        QTest::addColumn<QString>("missing");
        QTest::newRow("no auth configuration") << "UserAuthFeatureConfig";
        QTest::newRow("no session") << "UserSessionController";
        QTest::newRow("no editor registry") << "CloudBackupEditorRegistry";
    }
    void withoutTheAccountServicesNothingIsMade() {
        QFETCH(QString, missing);
        quillory::test::FreshProductProfile profile;
        const AppRegistry product = buildDefaultAppRegistry();
        // The booted product serves as the source of real services, so the second registry can be
        // filled with the ones a row does not leave out.
        AppRuntime booted = quillory::test::run(product.bootstrap(profile.bootstrapOptions()));
        const AppServiceRegistry& from = *booted.registry;
        AppServiceRegistry registry;
        registry.registerSingleton(from.get<quillory::database::AppDatabase>());
        registry.registerSingleton(from.get<quillory::story::StoryWorkspaceRepository>());
        registry.registerSingleton(from.get<quillory::cover::CoverFileStorage>());
        if (missing != u"UserAuthFeatureConfig") {
            registry.registerSingleton(from.get<quillory::user::UserAuthFeatureConfig>());
        }
        if (missing != u"UserSessionController") {
            registry.registerSingleton(from.get<quillory::user::UserSessionController>());
        }
        // This snapshot is taken before the module acts; comparing it afterwards shows that a
        // failed registration left no row behind.
        const QStringList given = registry.singletonTypeNames();
        CloudBackupAppModule module(cloudBackupModuleServices());
        QVERIFY(!module.servicesPending());
        try {
            // The auth and session rows go through the module's coroutine, so its failure reaches
            // the catch through test::run; registerRows is a plain call that throws directly.
            if (missing == u"CloudBackupEditorRegistry") {
                cloudBackupModuleServices().registerRows(registry);
            } else {
                quillory::test::run(module.registerServices(registry));
            }
            QFAIL("the registration did not fail");
        } catch (const quillory::StateError& error) {
            // For the row "no session" this is "Service not registered: UserSessionController".
            QCOMPARE(error.message(), QStringLiteral("Service not registered: ") + missing);
        }
        QCOMPARE(registry.singletonTypeNames(), given);
        QVERIFY(module.buildSettingsContributions(registry).empty());
        // The borrowing registry is disposed first, while the runtime that made the shared
        // services is still up.
        quillory::test::run(registry.dispose());
        quillory::test::run(booted.dispose());
    }
};

QUILLORY_TEST_CLASS(CloudBackupModuleTest)
#include "cloud_backup_module_test.moc"
