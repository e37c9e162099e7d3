/*
 * Registers the user module's services by hand over a fresh profile and, in the last two tests,
 * boots the whole product against the local server. The hand-made registries follow the start-up
 * order: shell services, then the library with its database, then the user module. These tests
 * look at the state right after registration, before a restore has run, and then dispose the
 * registry. The booted ones wait for the running phase and then for the session to settle.
 */
#include "booted_user_product.h"
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "fake_secure_storage.h"
#include "fresh_product_profile.h"
#include "task_runner.h"

#include "app/app_root_view.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "app/modular/modules/library_app_module.h"
#include "app/modular/modules/user_app_module.h"
#include "app/shell/shell_services.h"
#include "core/api_base_url_resolver.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/checkin_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "features/user/domain/user_identity_snapshot.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_route_session.h"
#include "core/app_error.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::app;
using quillory::test::FakeQuilloryServer;
using quillory::test::FreshProductProfile;

namespace {

// The shell step and the library (for the database) over a fresh profile.
std::shared_ptr<AppServiceRegistry> userModuleTestRegistry(FreshProductProfile& profile) {
    auto registry = std::make_shared<AppServiceRegistry>();
    // The shell services come first because the library registers into the same registry and may
    // look them up there. The module object itself can go once its registration has finished.
    quillory::test::run(registerShellServices(registry, profile.shellEnvironment()));
    LibraryAppModule library;
    quillory::test::run(library.registerServices(*registry));
    return registry;
}

// Preferences whose every read fails, as a broken preference file would.
class UnreadablePreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString&) const override {
        throw StateError(QStringLiteral("unreadable"));
    }
    // Just the read throws; listing and writing stay quiet, so a failure in the test can come from
    // nothing but a read.
    QStringList keys() const override { return {}; }
    void write(const QString&, const QVariant&) override {}
    void remove(const QString&) override {}
    void clear() override {}
};

// Serves by its identity: the test compares pointers to see that the module left this very object
// in place.
class KeptCheckins final : public user::CheckinRepository {
public:
    QCoro::Task<std::optional<user::CheckinStatus>> fetchStatus(QString) override { co_return std::nullopt; }
    // The module's tests never claim.
    QCoro::Task<user::CheckinClaimResult> claimToday(QString) override {
        throw StateError(QStringLiteral("not claimed here"));
        // Never reached, but the co_return makes this function a coroutine. The exception then
        // travels in the task and appears where it is awaited, instead of being thrown by the call
        // itself.
        co_return user::CheckinClaimResult();
    }
};

user::UserIdentitySnapshot userModuleTestSnapshot() {
    user::UserIdentitySnapshot snapshot;
    snapshot.id = QStringLiteral("u-7");
    snapshot.displayName = QStringLiteral("Mira");
    return snapshot;
}

}  // namespace

// The account services the user module registers at start-up, and the
// session they give the product's first screen.
class UserAppModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersTheAccountServicesInOrder() {
        FreshProductProfile profile;
        auto registry = userModuleTestRegistry(profile);
        // Taken before the module runs, so that cutting this many names off the later list leaves
        // just what the module added, in order.
        const QStringList before = registry->singletonTypeNames();
        FakeQuilloryServer server;
        auto config = booted_user_product::accountServerConfig(server.apiBaseUrl());
        UserAppModule module(config);
        quillory::test::run(module.registerServices(*registry));

        QCOMPARE(registry->singletonTypeNames().mid(before.size()),
                 QStringList({"UserAuthFeatureConfig", "UserBackendEnvironmentStore", "UserTokenStore",
                              "UserAuthRepository", "UserSessionController", "AppRouteSession", "CheckinRepository",
                              "RemoteStorageRepository", "CharacterAvatarRepository", "UserAvatarServices"}));
        // Compares the pointers: the registry has to hold the same configuration object that the
        // module was given, not a copy.
        QCOMPARE(registry->get<user::UserAuthFeatureConfig>(), config);
        const auto controller = registry->get<user::UserSessionController>();
        // One object is registered under two types. The cast to the base type makes the addresses
        // comparable, since a base part can lie at another address than the whole object.
        QCOMPARE(static_cast<AppRouteSession*>(controller.get()), registry->get<AppRouteSession>().get());
        QCOMPARE(controller->state().status, user::UserSessionStatus::bootstrapping);
        QVERIFY(!controller->state().identity.has_value());
        // Registration alone must not talk to the server; the restore is a separate, later step.
        QCOMPARE(server.requests().size(), 0);
        quillory::test::run(registry->dispose());
    }

    void aRegisteredCheckinRepositoryIsKept() {
        FreshProductProfile profile;
        auto registry = userModuleTestRegistry(profile);
        auto kept = std::make_shared<KeptCheckins>();
        // Has to happen before the module registers its services, because the module keeps a
        // repository it finds and would otherwise add its own.
        registry->registerSingleton<user::CheckinRepository>(kept);
        FakeQuilloryServer server;
        UserAppModule module(booted_user_product::accountServerConfig(server.apiBaseUrl()));
        quillory::test::run(module.registerServices(*registry));
        QCOMPARE(registry->get<user::CheckinRepository>().get(), static_cast<user::CheckinRepository*>(kept.get()));
        quillory::test::run(registry->dispose());
    }

    // The resolver reads the configuration at each call.
    void theResolverAnswersTheConfigurationsBase() {
        // The resolver is shared by the whole process, so one left by an earlier test is cleared
        // first. With none installed the answer is nullopt.
        installApiBaseUrlResolver({});
        QCOMPARE(resolveApiBaseUrl(), std::optional<QString>());
        FreshProductProfile profile;
        auto registry = userModuleTestRegistry(profile);
        FakeQuilloryServer server;
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // The two environments get different addresses, so a change of environment has to show in
        // the answer.
        settings.developmentApiBaseUrl = QStringLiteral("http://127.0.0.1:9/dev");
        settings.productionApiBaseUrl = server.apiBaseUrl();
        auto config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                                    QStringLiteral("en"));
        UserAppModule module(config);
        quillory::test::run(module.registerServices(*registry));
        QCOMPARE(resolveApiBaseUrl(), std::optional<QString>(config->apiBaseUrl()));
        // Switches to whichever environment is not current, so the test does not depend on the one
        // in force after registration. The resolver is not installed again, and a base address it
        // had kept from before would fail the next comparison.
        config->setEnvironment(config->environment() == user::UserBackendEnvironment::remoteProd
                                   ? user::UserBackendEnvironment::remoteDev
                                   : user::UserBackendEnvironment::remoteProd);
        QCOMPARE(resolveApiBaseUrl(), std::optional<QString>(config->apiBaseUrl()));
        quillory::test::run(registry->dispose());
    }

    void theRememberedIdentityIsShownWhileRestoring_data() {
        QTest::addColumn<bool>("readable");
        QTest::newRow("stored snapshot") << true;
        QTest::newRow("failing read") << false;
    }
    void theRememberedIdentityIsShownWhileRestoring() {
        QFETCH(bool, readable);
        FreshProductProfile profile;
        auto registry = userModuleTestRegistry(profile);
        const auto preferences = registry->get<platform::PreferenceStore>();
        // The module reads the snapshot while it registers, so the preference has to be written
        // before that.
        preferences->writeString(user::SharedPreferencesUserIdentitySnapshotStore::preferenceKey(),
                                 userModuleTestSnapshot().toJsonString());
        if (!readable) {
            // The later registration takes the place of the working store, so the module meets a
            // store whose reads throw.
            registry->registerSingleton<platform::PreferenceStore>(std::make_shared<UnreadablePreferences>());
        }
        FakeQuilloryServer server;
        UserAppModule module(booted_user_product::accountServerConfig(server.apiBaseUrl()));
        quillory::test::run(module.registerServices(*registry));
        // Refers to state inside the controller, which the registry keeps alive, so it is valid
        // just until the registry is disposed.
        const user::UserSessionState& state = registry->get<user::UserSessionController>()->state();
        QCOMPARE(state.status, user::UserSessionStatus::bootstrapping);
        // A failing read costs no more than the remembered identity: registration still succeeds
        // and the status is the same in both rows.
        QCOMPARE(state.identity.has_value(), readable);
        if (readable) {
            QCOMPARE(state.identity->id, QStringLiteral("u-7"));
            // The snapshot was built without naming a kind, and still has to come back as an
            // authenticated user.
            QCOMPARE(state.identity->kind, user::UserIdentityKind::authenticated);
        }
        quillory::test::run(registry->dispose());
    }

    void withoutTheDatabaseStartUpStops() {
        FreshProductProfile profile;
        auto registry = std::make_shared<AppServiceRegistry>();
        // The library module is left out here, so there is no database for the user module to
        // find.
        quillory::test::run(registerShellServices(registry, profile.shellEnvironment()));
        FakeQuilloryServer server;
        UserAppModule module(booted_user_product::accountServerConfig(server.apiBaseUrl()));
        // run() passes on the exception of the awaited task, so the failed registration appears
        // here as an AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, quillory::test::run(module.registerServices(*registry)));
        quillory::test::run(registry->dispose());
    }

    void aFreshProfileStartsAsAGuestWithoutAsking() {
        FakeQuilloryServer server;
        booted_user_product::BootedProduct product(server, std::nullopt);
        // Booting the whole product can take longer than the default wait of a QTRY check, hence
        // the fifteen seconds.
        QTRY_COMPARE_WITH_TIMEOUT(product.view->phase(), AppRootView::Phase::Running, 15000);
        QTRY_COMPARE(product.session.state().status, user::UserSessionStatus::anonymous);
        QVERIFY(product.session.state().isAnonymousGuest());
        // Nothing asks about the session; the community's category catalogue
        // makes its one public read at start-up.
        for (const auto& request : server.requests()) QCOMPARE(request.path, QStringLiteral("/taxonomy"));
    }

    void aStoredAccountIsSignedInAfterTheFirstFrame() {
        FakeQuilloryServer server;
        // Both answers are queued before the product is built, because the restore starts by
        // itself during the boot.
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"),
                       FakeQuilloryServer::authAnswer(QStringLiteral("r2"), QStringLiteral("j2")));
        json::Json user = json::Json::object();
        user["id"] = "u1";
        user["nickname"] = "Mira Vale";
        user["avatarUrl"] = "https://a.example/mira.png";
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"), FakeQuilloryServer::userRecord(user));
        // "r1" is the token stored before the start. The refresh answer brings "r2", so the two
        // can be told apart in the request checked at the end.
        booted_user_product::BootedProduct product(server, QStringLiteral("r1"));
        QTRY_COMPARE_WITH_TIMEOUT(product.view->phase(), AppRootView::Phase::Running, 15000);
        // The running phase does not imply a finished restore, so the session is awaited on its
        // own.
        QTRY_VERIFY(product.session.state().isAuthenticated());
        QCOMPARE(product.session.state().identity->displayName, QStringLiteral("Mira Vale"));
        // The settings receive the name separately from the session, perhaps a little later, so
        // this is polled as well.
        QTRY_COMPARE(product.view->settingsHolder().value().accountDisplayName, QStringLiteral("Mira Vale"));
        QCOMPARE(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/refresh")).value(0).body,
                 QByteArray(R"({"refreshToken":"r1"})"));
    }

};

QUILLORY_TEST_CLASS(UserAppModuleTest)
#include "user_app_module_test.moc"
