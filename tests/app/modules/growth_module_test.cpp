// The growth module over the community's social client: one growth client,
// registered and kept in the growth feature's slot, and the landing route.

#include "fake_social_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/community_app_module.h"
#include "app/modular/modules/growth_app_module.h"
#include "app/router/app_location.h"
#include "features/invite/data/growth_repository.h"
#include "features/invite/presentation/growth_landing_page.h"
#include "platform/preferences/preference_store.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/data/user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"

#include <QTest>

using namespace quillory;
using namespace quillory::app;

class GrowthModuleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersTheGrowthClientOverTheSocialClient() {
        test::FakeSocialServer server;
        // The session test object is built on the fake server and supplies the config, the
        // controller and the token store that go into the registry below.
        test::SocialTestSession session(server);
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.respond(QStringLiteral("GET"), QStringLiteral("/growth/me"),
                       [](const test::FakeSocialServer::Request&, int) {
                           return test::FakeSocialServer::ok({{"enabled", false}});
                       },
                       test::FakeSocialServer::Access::signedIn);
        // Forgets what the sign-in sent, so the request count further down covers just what this
        // test asks for.
        server.clearRequests();
        {
            // The registry lives in this inner scope and is disposed of at its end, so the check
            // behind the scope runs with no registry left.
            AppServiceRegistry registry;
            registry.registerSingleton(session.config);
            registry.registerSingleton(session.controller);
            // Registered under the interface type named in the angle brackets, because a lookup
            // goes by that type and not by the class of the object passed in.
            registry.registerSingleton<user::UserTokenStore>(session.tokens);
            registry.registerSingleton<platform::PreferenceStore>(std::make_shared<platform::MemoryPreferenceStore>());
            CommunityAppModule community;
            // The community module goes first: the growth client runs over the social client which
            // that module registers.
            test::run(community.registerServices(registry));
            GrowthAppModule growth;
            QVERIFY(!growth.servicesPending());
            test::run(growth.registerServices(registry));
            const std::shared_ptr<invite::GrowthRepository> repository = registry.get<invite::GrowthRepository>();
            // Two shared pointers are equal only when they point to the same object, so a second
            // client made just for the slot would fail here.
            QCOMPARE(invite::growthRepositoryProvider(), repository);
            // An answer with enabled set to false comes out as an empty optional. The count on the
            // next line shows that the server was really asked.
            QVERIFY(!test::run(repository->fetchMe()).has_value());
            QCOMPARE(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/growth/me")).size(), 1);

            const std::vector<AppRouteSpec> routes = growth.buildRoutes(registry);
            // The size is settled before index 0 is used, as a failed QCOMPARE leaves the test at
            // once.
            QCOMPARE(routes.size(), std::size_t(1));
            QCOMPARE(routes[0].name, QStringLiteral("growth-home"));
            QVERIFY(routes[0].available);
            QWidget parent;
            AppRouteState state;
            QWidget* page = routes[0].builder(AppRouteBuildContext{&parent, registry, state});
            QVERIFY(qobject_cast<invite::GrowthLandingPage*>(page) != nullptr);
            test::run(registry.dispose());
        }
        // Disposing of the registry must also empty the growth slot: asking the provider
        // afterwards throws instead of handing out the old client.
        QVERIFY_THROWS_EXCEPTION(StateError, invite::growthRepositoryProvider());
    }
};

QUILLORY_TEST_CLASS(GrowthModuleTest)
#include "growth_module_test.moc"
