/*
 * Runs the settings module against a local account server to see when it registers a feedback
 * service and what the feedback pages then request. SmfFixture registers the shell services, the
 * server address and, if asked, a session before the module registers its own services, because
 * the module's choice depends on what the registry already holds. Tests queue a reply, open a page
 * by route name and then inspect the requests the server recorded.
 */
#include "../../features/settings/feedback_fakes.h"
#include "fake_quillory_server.h"
#include "fresh_product_profile.h"
#include "module_fixtures.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/modules/settings_app_module.h"
#include "app/shell/shell_services.h"
#include "features/settings/application/quillory_settings_feedback_service.h"
#include "features/settings/presentation/feedback_center_section.h"
#include "features/settings/presentation/settings_feedback_reward_section.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <QTest>

using namespace quillory;
using namespace quillory::app;
using quillory::test::FakeQuilloryServer;
using quillory::test::FreshProductProfile;

namespace {

// The settings module over a fresh profile whose account server is the
// local one, with or without the session.
struct SmfFixture {
    // The order matters: the session has to be in the registry before registerServices runs, since
    // the module adds its feedback service only when it finds one.
    explicit SmfFixture(bool withSession) {
        quillory::test::run(registerShellServices(registry, profile.shellEnvironment()));
        user::UserDeploymentSettings deployment = user::UserDeploymentSettings::shipped();
        // Both addresses point to the local server, so the choice of environment below cannot send
        // a request elsewhere.
        deployment.developmentApiBaseUrl = deployment.productionApiBaseUrl = server.apiBaseUrl();
        registry->registerSingleton(std::make_shared<user::UserAuthFeatureConfig>(
            user::UserBackendEnvironment::remoteProd, deployment, QStringLiteral("en")));
        if (withSession) registry->registerSingleton(settings::feedback_test::feedbackSession(true));
        quillory::test::run(module.registerServices(*registry));
        window.resize(900, 700);
    }
    // Disposal runs in the destructor body, while the server, the module and the window still
    // exist; members are destroyed after it.
    ~SmfFixture() { quillory::test::run(registry->dispose()); }

    // Builds the page of the named route as if the visitor had gone to the location. Returns null
    // when no route has that name or the route is not available, so callers check the result
    // first.
    QWidget* open(const QString& name, const QString& location) {
        const AppRouteState state = quillory::test::routeStateFor(location);
        for (const AppRouteSpec& route : module.buildRoutes(*registry)) {
            if (route.name != name) continue;
            if (!route.available) return nullptr;
            QWidget* page = route.builder(AppRouteBuildContext{&window, *registry, state});
            page->resize(window.size());
            window.show();
            // Qt does not show a child that is added to a window already on screen, as happens on
            // a second open, so the page needs its own call.
            page->show();
            return page;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: the window goes first, then the module and the
    // registry, and the server and the profile last.
    FreshProductProfile profile;
    FakeQuilloryServer server;
    std::shared_ptr<AppServiceRegistry> registry = std::make_shared<AppServiceRegistry>();
    SettingsAppModule module;
    QWidget window;
};

}  // namespace

class SettingsModuleFeedbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two pages differ in what they send: the list of resolved feedback is requested without
    // an authorization header even though a session exists, while the visitor's own feedback
    // carries the session's token.
    void theFeedbackPageTalksToTheAccountServer() {
        SmfFixture fixture(true);
        QVERIFY(fixture.registry->contains<settings::SettingsFeedbackService>());
        // Queued before the page opens, because opening it starts the request.
        fixture.server.enqueue(QStringLiteral("GET"), QStringLiteral("/feedback/resolved"),
                               FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array()}}));
        QWidget* page = fixture.open(QStringLiteral("settings-about-feedback"), QStringLiteral("/settings/about/feedback"));
        QVERIFY(page != nullptr);
        auto* centre = page->findChild<settings::FeedbackCenterSection*>();
        QVERIFY(centre != nullptr);
        // The wait keeps the event loop running, which lets the reply arrive; reading the flag
        // once would catch the page still loading.
        QTRY_VERIFY(!centre->isLoading(settings::FeedbackCenterSection::AllTab));
        const QList<FakeQuilloryServer::Request> asked =
            fixture.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/feedback/resolved"));
        // Exactly one request: opening the page must not load the list twice.
        QCOMPARE(asked.size(), 1);
        QVERIFY(!asked.first().headers.contains(QStringLiteral("authorization")));
        fixture.server.enqueue(QStringLiteral("GET"), QStringLiteral("/feedback/mine"),
                               FakeQuilloryServer::answerJson(200, json::Json{{"items", json::Json::array()}}));
        QWidget* reward = fixture.open(QStringLiteral("settings-about-feedback-reward"),
                                       QStringLiteral("/settings/about/feedback-reward"));
        QVERIFY(reward != nullptr);
        auto* section = reward->findChild<settings::SettingsFeedbackRewardSection*>();
        QTRY_VERIFY(!section->isLoadingClaim());
        QCOMPARE(fixture.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/feedback/mine"))
                     .first()
                     .headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer token-1"));
    }

    // Without a session the page still has to open, but with no service behind it nothing may be
    // loading and no request may reach the server.
    void withoutASessionNoServiceIsRegistered() {
        SmfFixture fixture(false);
        QVERIFY(!fixture.registry->contains<settings::SettingsFeedbackService>());
        QWidget* page = fixture.open(QStringLiteral("settings-about-feedback"), QStringLiteral("/settings/about/feedback"));
        QVERIFY(page != nullptr);
        auto* centre = page->findChild<settings::FeedbackCenterSection*>();
        // Read at once and without a wait, so a load started by opening the page would show up
        // here.
        QVERIFY(!centre->isLoading(settings::FeedbackCenterSection::AllTab));
        QVERIFY(fixture.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/feedback/resolved")).isEmpty());
    }

    // Does not use SmfFixture, whose constructor already runs the module's registration and leaves
    // no moment to put another service in first.
    void aRegisteredServiceIsKept() {
        FreshProductProfile profile;
        auto registry = std::make_shared<AppServiceRegistry>();
        quillory::test::run(registerShellServices(registry, profile.shellEnvironment()));
        auto own = std::make_shared<settings::feedback_test::FakeFeedbackService>();
        registry->registerSingleton<settings::SettingsFeedbackService>(own);
        registry->registerSingleton(std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd));
        // With a session present, a missing one cannot be the reason why the module adds no
        // service of its own.
        registry->registerSingleton(settings::feedback_test::feedbackSession(false));
        SettingsAppModule module;
        quillory::test::run(module.registerServices(*registry));
        // Compares addresses, so an equal but newly made service would not pass.
        QCOMPARE(registry->get<settings::SettingsFeedbackService>().get(), own.get());
        quillory::test::run(registry->dispose());
    }
};

QUILLORY_TEST_CLASS(SettingsModuleFeedbackTest)
#include "settings_module_feedback_test.moc"
